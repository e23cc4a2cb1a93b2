/*
 * Parses a filter text once into a tree of Node values, binding field names to the dataset's Field
 * objects, and evaluates that tree for each record. FilterExpression's constructor runs Parser,
 * which tokenizes the whole text first and then descends by precedence: OR, AND, NOT, then
 * comparison, IS NULL, LIKE and IN over operands. Literals compared with a field are converted to
 * the field's type at parse time, so evaluation only compares values. matches hands evaluate a
 * callback that supplies each field's current value; a Null operand makes a comparison false, and
 * an empty text accepts every record.
 */
#include "platform/data/filter_expression.h"

#include "platform/data/data_set.h"
#include "platform/data/decimal_text.h"
#include "platform/data/field.h"

#include <QRegularExpression>

namespace qor
{

// Field and Literal are leaves, Not uses only left, and the other kinds combine left with right, a
// pattern or a list.
enum class NodeKind { Field, Literal, Compare, IsNull, Like, In, And, Or, Not };
enum class CompareOp { Eq, Ne, Lt, Gt, Le, Ge };

// One struct serves every kind and only the members its kind reads are set; a default (Null)
// literal stands for the keyword NULL.
struct FilterExpression::Node {
    NodeKind kind = NodeKind::Literal;
    const Field *field = nullptr;
    QVariant literal;
    CompareOp op = CompareOp::Eq;
    bool negate = false;
    bool partial = false; // 'abc*' compared with = or <>: prefix match
    QRegularExpression pattern;
    QVariantList list;
    std::unique_ptr<Node> left;
    std::unique_ptr<Node> right;
};

namespace
{

using Node = FilterExpression::Node;

enum class TokenType { End, Name, String, Number, Symbol };

// position is the token's offset in the text; fail reports it one-based.
struct Token {
    TokenType type = TokenType::End;
    QString text;
    int position = 0;
};

// Recursive-descent parser over the token vector; m_pos indexes the next unread token, and the
// trailing End token keeps peek in range.
class Parser
{
public:
    Parser(const QString &text, const DataSet *dataSet, FilterOptions options)
        : m_text(text), m_dataSet(dataSet), m_options(options)
    {
        tokenize();
    }

    // An empty or all-blank text yields no tree, which matches treats as accepting every record.
    // Any token left after the top-level OR chain, such as a stray ')', is an error.
    std::unique_ptr<Node> parse()
    {
        if (m_tokens.front().type == TokenType::End)
            return nullptr;
        auto node = parseOr();
        if (peek().type != TokenType::End)
            fail(QStringLiteral("unexpected '%1'").arg(peek().text));
        return node;
    }

private:
    // Reports the token at m_pos, so callers raise before consuming the offending token.
    [[noreturn]] void fail(const QString &what) const
    {
        throw EDatabaseError(QStringLiteral("Filter expression error at position %1: %2 in \"%3\"")
                                 .arg(peek().position + 1)
                                 .arg(what, m_text));
    }

    // The whole text is scanned before parsing, so a bad character anywhere raises before any
    // field is looked up.
    void tokenize()
    {
        const QString &s = m_text;
        int i = 0;
        const int n = int(s.size());
        while (i < n) {
            const QChar c = s[i];
            if (c.isSpace()) {
                ++i;
                continue;
            }
            Token t;
            t.position = i;
            // Either quote may open a string; a doubled quote inside stands for one, so 'it''s'
            // reads as it's.
            if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
                const QChar quote = c;
                ++i;
                QString value;
                bool closed = false;
                while (i < n) {
                    if (s[i] == quote) {
                        if (i + 1 < n && s[i + 1] == quote) {
                            value.append(quote);
                            i += 2;
                            continue;
                        }
                        ++i;
                        closed = true;
                        break;
                    }
                    value.append(s[i++]);
                }
                if (!closed)
                    throw EDatabaseError(
                        QStringLiteral("Filter expression error at position %1: missing closing "
                                       "quote in \"%2\"")
                            .arg(t.position + 1)
                            .arg(m_text));
                t.type = TokenType::String;
                t.text = value;
            } else if (c == QLatin1Char('[')) {
                // A bracketed name may hold blanks or keywords: [Order Date] gives the name "Order
                // Date". Its token index goes into m_bracketed so it is never read as a keyword.
                const int close = int(s.indexOf(QLatin1Char(']'), i + 1));
                if (close < 0)
                    throw EDatabaseError(
                        QStringLiteral("Filter expression error at position %1: missing ']' in "
                                       "\"%2\"")
                            .arg(t.position + 1)
                            .arg(m_text));
                t.type = TokenType::Name;
                t.text = s.mid(i + 1, close - i - 1).trimmed();
                t.position = i;
                i = close + 1;
                m_bracketed.insert(int(m_tokens.size()));
            } else if (c.isDigit() || (c == QLatin1Char('.') && i + 1 < n && s[i + 1].isDigit())) {
                int j = i;
                // Dots are taken without counting them, so 1.2.3 becomes one token that number()
                // later rejects.
                while (j < n && (s[j].isDigit() || s[j] == QLatin1Char('.')))
                    ++j;
                // The exponent is taken only when a digit follows the optional sign; in "2e" the e
                // stays out and starts a name token.
                if (j < n && (s[j] == QLatin1Char('e') || s[j] == QLatin1Char('E'))) {
                    int k = j + 1;
                    if (k < n && (s[k] == QLatin1Char('+') || s[k] == QLatin1Char('-')))
                        ++k;
                    if (k < n && s[k].isDigit()) {
                        j = k;
                        while (j < n && s[j].isDigit())
                            ++j;
                    }
                }
                t.type = TokenType::Number;
                t.text = s.mid(i, j - i);
                i = j;
            } else if (c.isLetter() || c == QLatin1Char('_')) {
                int j = i;
                while (j < n && (s[j].isLetterOrNumber() || s[j] == QLatin1Char('_')))
                    ++j;
                t.type = TokenType::Name;
                t.text = s.mid(i, j - i);
                i = j;
            } else {
                // Two-character operators are tried first so "<=" is not read as "<" then "=".
                static const QStringList twoChar = {QStringLiteral("<>"), QStringLiteral("<="),
                                                    QStringLiteral(">="), QStringLiteral("!=")};
                const QString pair = s.mid(i, 2);
                t.type = TokenType::Symbol;
                if (twoChar.contains(pair)) {
                    t.text = pair;
                    i += 2;
                } else if (QStringLiteral("=<>(),-+").contains(c)) {
                    t.text = c;
                    ++i;
                } else {
                    throw EDatabaseError(
                        QStringLiteral("Filter expression error at position %1: unexpected "
                                       "'%2' in \"%3\"")
                            .arg(i + 1)
                            .arg(c)
                            .arg(m_text));
                }
            }
            m_tokens.push_back(t);
        }
        // The End token sits at the text's length, so errors at the end point one past the last
        // character.
        Token end;
        end.position = n;
        m_tokens.push_back(end);
    }

    const Token &peek() const { return m_tokens.at(m_pos); }
    Token take() { return m_tokens.at(m_pos++); }
    // A bracketed token is never a keyword, so [and] names a field rather than joining conditions.
    bool isKeyword(const QString &word) const
    {
        return peek().type == TokenType::Name && !m_bracketed.contains(m_pos) &&
               peek().text.compare(word, Qt::CaseInsensitive) == 0;
    }
    bool isSymbol(const QString &symbol) const
    {
        return peek().type == TokenType::Symbol && peek().text == symbol;
    }
    void expectSymbol(const QString &symbol)
    {
        if (!isSymbol(symbol))
            fail(QStringLiteral("'%1' expected").arg(symbol));
        ++m_pos;
    }

    std::unique_ptr<Node> binary(NodeKind kind, std::unique_ptr<Node> l, std::unique_ptr<Node> r)
    {
        auto node = std::make_unique<Node>();
        node->kind = kind;
        node->left = std::move(l);
        node->right = std::move(r);
        return node;
    }

    // OR binds loosest and AND tighter, both left-associative: A OR B AND C groups as A OR (B AND
    // C).
    std::unique_ptr<Node> parseOr()
    {
        auto node = parseAnd();
        while (isKeyword(QStringLiteral("OR"))) {
            ++m_pos;
            node = binary(NodeKind::Or, std::move(node), parseAnd());
        }
        return node;
    }

    std::unique_ptr<Node> parseAnd()
    {
        auto node = parseNot();
        while (isKeyword(QStringLiteral("AND"))) {
            ++m_pos;
            node = binary(NodeKind::And, std::move(node), parseNot());
        }
        return node;
    }

    // NOT recurses into itself, so NOT NOT x parses.
    std::unique_ptr<Node> parseNot()
    {
        if (isKeyword(QStringLiteral("NOT"))) {
            ++m_pos;
            auto node = std::make_unique<Node>();
            node->kind = NodeKind::Not;
            node->left = parseNot();
            return node;
        }
        return parseComparison();
    }

    // An operand may be followed by IS [NOT] NULL, [NOT] LIKE, [NOT] IN or a comparison operator;
    // with none, the operand stands alone and is judged by truth, as a bare Boolean field is.
    std::unique_ptr<Node> parseComparison()
    {
        auto left = parseOperand();
        if (isKeyword(QStringLiteral("IS"))) {
            ++m_pos;
            auto node = std::make_unique<Node>();
            node->kind = NodeKind::IsNull;
            if (isKeyword(QStringLiteral("NOT"))) {
                ++m_pos;
                node->negate = true;
            }
            if (!isKeyword(QStringLiteral("NULL")))
                fail(QStringLiteral("NULL expected"));
            ++m_pos;
            node->left = std::move(left);
            return node;
        }
        bool negate = false;
        if (isKeyword(QStringLiteral("NOT"))) {
            ++m_pos;
            negate = true;
            // NOT after an operand must lead to LIKE or IN; F NOT = 1 fails here.
            if (!isKeyword(QStringLiteral("LIKE")) && !isKeyword(QStringLiteral("IN")))
                fail(QStringLiteral("LIKE or IN expected"));
        }
        if (isKeyword(QStringLiteral("LIKE"))) {
            ++m_pos;
            if (peek().type != TokenType::String)
                fail(QStringLiteral("a quoted pattern expected"));
            auto node = std::make_unique<Node>();
            node->kind = NodeKind::Like;
            node->negate = negate;
            node->left = std::move(left);
            QString regex;
            // The pattern is translated: % to .*, _ to ., every other character escaped. Anchoring
            // makes it match the whole value, and DotMatchesEverything lets % span line breaks in
            // memo text.
            for (QChar c : take().text) {
                if (c == QLatin1Char('%'))
                    regex += QStringLiteral(".*");
                else if (c == QLatin1Char('_'))
                    regex += QLatin1Char('.');
                else
                    regex += QRegularExpression::escape(QString(c));
            }
            node->pattern = QRegularExpression(QRegularExpression::anchoredPattern(regex),
                                               (m_options.testFlag(FilterOption::CaseInsensitive)
                                                    ? QRegularExpression::CaseInsensitiveOption
                                                    : QRegularExpression::NoPatternOption) |
                                                   QRegularExpression::DotMatchesEverythingOption);
            return node;
        }
        if (isKeyword(QStringLiteral("IN"))) {
            ++m_pos;
            auto node = std::make_unique<Node>();
            node->kind = NodeKind::In;
            node->negate = negate;
            expectSymbol(QStringLiteral("("));
            for (;;) {
                // Each item must be a literal and is converted to the left field's type now, so
                // evaluation compares like with like; a field name or a comparison in the list
                // raises.
                auto item = parseOperand();
                if (item->kind != NodeKind::Literal)
                    fail(QStringLiteral("a value expected"));
                node->list.append(convertLiteral(item->literal, left.get()));
                if (isSymbol(QStringLiteral(","))) {
                    ++m_pos;
                    continue;
                }
                break;
            }
            expectSymbol(QStringLiteral(")"));
            node->left = std::move(left);
            return node;
        }
        // != is accepted as a synonym of <>.
        static const QHash<QString, CompareOp> ops = {
            {QStringLiteral("="), CompareOp::Eq},  {QStringLiteral("<>"), CompareOp::Ne},
            {QStringLiteral("!="), CompareOp::Ne}, {QStringLiteral("<"), CompareOp::Lt},
            {QStringLiteral(">"), CompareOp::Gt},  {QStringLiteral("<="), CompareOp::Le},
            {QStringLiteral(">="), CompareOp::Ge}};
        if (peek().type == TokenType::Symbol && ops.contains(peek().text)) {
            const CompareOp op = ops.value(take().text);
            auto right = parseOperand();
            // NULL on either side means a test for Null.
            const bool leftNull = left->kind == NodeKind::Literal && left->literal.isNull();
            const bool rightNull = right->kind == NodeKind::Literal && right->literal.isNull();
            // Only = and <> with NULL become IsNull tests: F = NULL tests F for Null and NULL <> F
            // tests it for non-Null. With <, >, <= or >= the Null literal stays and the comparison
            // is always false.
            if ((leftNull || rightNull) && (op == CompareOp::Eq || op == CompareOp::Ne)) {
                auto node = std::make_unique<Node>();
                node->kind = NodeKind::IsNull;
                node->negate = op == CompareOp::Ne;
                node->left = rightNull ? std::move(left) : std::move(right);
                return node;
            }
            auto node = std::make_unique<Node>();
            node->kind = NodeKind::Compare;
            node->op = op;
            // Only a field compared with a literal gets the literal prepared; two fields or two
            // literals are compared as they come.
            if (right->kind == NodeKind::Literal && left->kind == NodeKind::Field) {
                prepareLiteral(*node, *right, left.get());
            } else if (left->kind == NodeKind::Literal && right->kind == NodeKind::Field) {
                prepareLiteral(*node, *left, right.get());
            }
            node->left = std::move(left);
            node->right = std::move(right);
            return node;
        }
        if (negate)
            fail(QStringLiteral("LIKE or IN expected"));
        return left;
    }

    // For text fields, = or <> with a string ending in '*' becomes a prefix test unless
    // NoPartialCompare is set: Name = 'Sm*' keeps "Sm" and matches Smith and Small. Any other
    // literal is converted to the field's type.
    void prepareLiteral(Node &compare, Node &literal, const Node *fieldNode)
    {
        const Field *f = fieldNode->field;
        const bool text = isStringType(f->dataType()) || f->dataType() == FieldType::Memo ||
                          f->dataType() == FieldType::WideMemo;
        if (text && literal.literal.typeId() == QMetaType::QString &&
            (compare.op == CompareOp::Eq || compare.op == CompareOp::Ne) &&
            !m_options.testFlag(FilterOption::NoPartialCompare)) {
            QString value = literal.literal.toString();
            if (value.endsWith(QLatin1Char('*'))) {
                value.chop(1);
                compare.partial = true;
                literal.literal = value;
                return;
            }
        }
        literal.literal = convertLiteral(literal.literal, fieldNode);
    }

    QVariant convertLiteral(const QVariant &value, const Node *context) const
    {
        // Null, and literals not compared with a field, stay as written.
        if (!context || context->kind != NodeKind::Field || value.isNull())
            return value;
        const Field *f = context->field;
        // Text fields compare as strings, so Name = 12 compares with "12".
        if (isStringType(f->dataType()) || f->dataType() == FieldType::Memo ||
            f->dataType() == FieldType::WideMemo)
            return value.toString();
        // A conversion the field refuses, such as letters for an integer field, is rethrown naming
        // the field and the whole filter text.
        try {
            return f->convertValue(value);
        } catch (const Exception &e) {
            throw EDatabaseError(QStringLiteral("Filter expression error: %1 for field '%2' in "
                                                "\"%3\"")
                                     .arg(e.message(), f->fieldName(), m_text));
        }
    }

    // Parentheses return the inner tree itself, so (A) gives the same node as A.
    std::unique_ptr<Node> parseOperand()
    {
        auto node = std::make_unique<Node>();
        // t refers into m_tokens, which does not change after tokenizing, so it stays valid after
        // take.
        const Token &t = peek();
        if (isSymbol(QStringLiteral("("))) {
            ++m_pos;
            auto inner = parseOr();
            expectSymbol(QStringLiteral(")"));
            return inner;
        }
        // A sign is allowed only directly before a number; -F or -(1) raise.
        if (isSymbol(QStringLiteral("-")) || isSymbol(QStringLiteral("+"))) {
            const bool minus = take().text == QStringLiteral("-");
            if (peek().type != TokenType::Number)
                fail(QStringLiteral("a number expected"));
            node->kind = NodeKind::Literal;
            node->literal = number(take().text, minus);
            return node;
        }
        switch (t.type) {
        case TokenType::String:
            node->kind = NodeKind::Literal;
            node->literal = take().text;
            return node;
        case TokenType::Number:
            node->kind = NodeKind::Literal;
            node->literal = number(take().text, false);
            return node;
        case TokenType::Name: {
            const bool bracketed = m_bracketed.contains(m_pos);
            const QString name = take().text;
            if (!bracketed) {
                // Unbracketed NULL, TRUE and FALSE are literals: NULL the Null value, the others
                // booleans; [NULL] would look up a field of that name.
                if (name.compare(QStringLiteral("NULL"), Qt::CaseInsensitive) == 0) {
                    node->kind = NodeKind::Literal;
                    return node;
                }
                if (name.compare(QStringLiteral("TRUE"), Qt::CaseInsensitive) == 0 ||
                    name.compare(QStringLiteral("FALSE"), Qt::CaseInsensitive) == 0) {
                    node->kind = NodeKind::Literal;
                    node->literal = name.compare(QStringLiteral("TRUE"), Qt::CaseInsensitive) == 0;
                    return node;
                }
            }
            node->kind = NodeKind::Field;
            // Field names are resolved now; an unknown name raises through databaseError, and
            // without a dataset every name is unknown.
            node->field = m_dataSet ? m_dataSet->findField(name) : nullptr;
            if (!node->field)
                databaseError(QStringLiteral("Field '%1' not found").arg(name), m_dataSet);
            return node;
        }
        default:
            fail(t.type == TokenType::End ? QStringLiteral("unexpected end")
                                          : QStringLiteral("unexpected '%1'").arg(t.text));
        }
    }

    // Whole numbers become qlonglong and others double: "12" gives 12, "1.5" gives 1.5, and
    // "1.2.3" fails both and raises. The sign is applied after conversion.
    QVariant number(const QString &text, bool minus) const
    {
        bool ok = false;
        const qlonglong whole = text.toLongLong(&ok);
        if (ok)
            return minus ? -whole : whole;
        const double d = text.toDouble(&ok);
        if (!ok)
            fail(QStringLiteral("'%1' is not a number").arg(text));
        return minus ? -d : d;
    }

    QString m_text;
    const DataSet *m_dataSet;
    FilterOptions m_options;
    std::vector<Token> m_tokens;
    // Indexes into m_tokens of names that came from [...].
    QSet<int> m_bracketed;
    int m_pos = 0;
};

using ValueOf = std::function<QVariant(const Field *)>;

QVariant evaluate(const Node &node, const ValueOf &valueOf, FilterOptions options);

// Null counts as false, so NOT over a Null Boolean field yields true.
bool truth(const QVariant &v)
{
    return !v.isNull() && v.toBool();
}

// Uses the type of whichever side is a field, the left first; with no field side it is Unknown and
// compareLoose falls back to loose rules.
FieldType contextType(const Node &a, const Node &b)
{
    if (a.kind == NodeKind::Field)
        return a.field->dataType();
    if (b.kind == NodeKind::Field)
        return b.field->dataType();
    return FieldType::Unknown;
}

// With a known field type compareFieldValues decides; otherwise a string on either side compares
// both as text, and anything else as doubles, so 'abc' against 5 compares "abc" with "5".
int compareLoose(const QVariant &a, const QVariant &b, FieldType type, bool caseInsensitive)
{
    if (type != FieldType::Unknown)
        return compareFieldValues(a, b, type, caseInsensitive);
    if (a.typeId() == QMetaType::QString || b.typeId() == QMetaType::QString) {
        const int c = a.toString().compare(b.toString(), caseInsensitive ? Qt::CaseInsensitive
                                                                         : Qt::CaseSensitive);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    const double x = a.toDouble(), y = b.toDouble();
    return x < y ? -1 : (x > y ? 1 : 0);
}

QVariant evaluate(const Node &node, const ValueOf &valueOf, FilterOptions options)
{
    const bool ci = options.testFlag(FilterOption::CaseInsensitive);
    switch (node.kind) {
    case NodeKind::Field:
        return valueOf(node.field);
    case NodeKind::Literal:
        return node.literal;
    case NodeKind::And:
        // C++ && and || short-circuit, so the right side's fields are not read when the left
        // decides.
        return truth(evaluate(*node.left, valueOf, options)) &&
               truth(evaluate(*node.right, valueOf, options));
    case NodeKind::Or:
        return truth(evaluate(*node.left, valueOf, options)) ||
               truth(evaluate(*node.right, valueOf, options));
    case NodeKind::Not:
        return !truth(evaluate(*node.left, valueOf, options));
    case NodeKind::IsNull: {
        const QVariant v = evaluate(*node.left, valueOf, options);
        const bool isNull = v.isNull();
        return node.negate ? !isNull : isNull;
    }
    case NodeKind::Like: {
        const QVariant v = evaluate(*node.left, valueOf, options);
        // Null never matches, and NOT LIKE over Null is false too, since negation applies only
        // after the Null check.
        if (v.isNull())
            return false;
        const bool match = node.pattern.match(v.toString()).hasMatch();
        return node.negate ? !match : match;
    }
    case NodeKind::In: {
        const QVariant v = evaluate(*node.left, valueOf, options);
        if (v.isNull())
            return false;
        const FieldType type =
            node.left->kind == NodeKind::Field ? node.left->field->dataType() : FieldType::Unknown;
        bool found = false;
        // Null items never match, and a match does not end the loop.
        for (const QVariant &item : node.list)
            if (!item.isNull() && compareLoose(v, item, type, ci) == 0)
                found = true;
        return node.negate ? !found : found;
    }
    case NodeKind::Compare: {
        const QVariant a = evaluate(*node.left, valueOf, options);
        const QVariant b = evaluate(*node.right, valueOf, options);
        // A Null side makes every operator false, <> included.
        if (a.isNull() || b.isNull())
            return false;
        if (node.partial) {
            // The literal side is the prefix: for 'Sm*' = Name the field is on the right, so the
            // value comes from b and the prefix from a.
            const bool literalRight = node.right->kind == NodeKind::Literal;
            const QString value = (literalRight ? a : b).toString();
            const QString prefix = (literalRight ? b : a).toString();
            const bool match =
                value.startsWith(prefix, ci ? Qt::CaseInsensitive : Qt::CaseSensitive);
            return node.op == CompareOp::Eq ? match : !match;
        }
        const int c = compareLoose(a, b, contextType(*node.left, *node.right), ci);
        switch (node.op) {
        case CompareOp::Eq:
            return c == 0;
        case CompareOp::Ne:
            return c != 0;
        case CompareOp::Lt:
            return c < 0;
        case CompareOp::Gt:
            return c > 0;
        case CompareOp::Le:
            return c <= 0;
        case CompareOp::Ge:
            return c >= 0;
        }
        return false;
    }
    }
    return false;
}

} // namespace

// Parsing happens here, so a syntax error or unknown field throws from the constructor.
FilterExpression::FilterExpression(const QString &text, const DataSet *dataSet,
                                   FilterOptions options)
    : m_text(text), m_options(options)
{
    Parser parser(text, dataSet, options);
    m_root = parser.parse();
}

FilterExpression::~FilterExpression() = default;
FilterExpression::FilterExpression(FilterExpression &&) noexcept = default;
FilterExpression &FilterExpression::operator=(FilterExpression &&) noexcept = default;

// valueOf is called only for field nodes that evaluation reaches.
bool FilterExpression::matches(const std::function<QVariant(const Field *)> &valueOf) const
{
    if (!m_root)
        return true;
    return truth(evaluate(*m_root, valueOf, m_options));
}

} // namespace qor
