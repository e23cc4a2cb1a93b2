#pragma once

#include <QColor>
#include <QLabel>
#include <QPointer>
#include <QString>

namespace qor
{

// The platform's label: a caption with an optional accelerator ("&S") that focuses its
// FocusControl. With AutoSize on (the default) it takes the size of its caption after
// every change of caption or font, and then calls boundsAdjusted() so a descendant can
// move itself to its new size. The caption is plain text, never rich text.
class Label : public QLabel
{
    Q_OBJECT
    Q_PROPERTY(QString Name READ objectName WRITE setObjectName)
    Q_PROPERTY(QString Caption READ caption WRITE setCaption)
    Q_PROPERTY(bool AutoSize READ autoSize WRITE setAutoSize)
    Q_PROPERTY(bool Transparent READ transparent WRITE setTransparent)
    Q_PROPERTY(bool ShowAccelChar READ showAccelChar WRITE setShowAccelChar)
    Q_PROPERTY(QWidget *FocusControl READ focusControl WRITE setFocusControl)
    Q_PROPERTY(QColor Color READ color WRITE setColor)
    Q_PROPERTY(QColor FontColor READ fontColor WRITE setFontColor)
    Q_PROPERTY(bool Visible READ isVisibleToParent WRITE setVisible)
    Q_PROPERTY(bool Enabled READ isEnabled WRITE setEnabled)
    Q_PROPERTY(qor::Label::TAlignment Alignment READ textAlignment WRITE setTextAlignment)

public:
    // The platform's values. A right-justified label keeps its right edge when it sizes
    // itself, a centred one its centre.
    enum TAlignment { taLeftJustify = 0, taRightJustify = 1, taCenter = 2 };
    Q_ENUM(TAlignment)

    explicit Label(QWidget *parent = nullptr);

    TAlignment textAlignment() const { return m_alignment; }
    void setTextAlignment(TAlignment alignment);

    QString caption() const { return m_caption; }
    void setCaption(const QString &caption);
    bool autoSize() const { return m_autoSize; }
    void setAutoSize(bool on);
    bool transparent() const { return !autoFillBackground(); }
    void setTransparent(bool on);
    bool showAccelChar() const { return m_showAccelChar; }
    void setShowAccelChar(bool on);
    QWidget *focusControl() const { return m_focusControl; }
    void setFocusControl(QWidget *control);
    QColor color() const;
    void setColor(const QColor &colour);
    QColor fontColor() const;
    void setFontColor(const QColor &colour);
    bool isVisibleToParent() const { return !isHidden(); }

    // The size the caption needs in the current font (accelerator marks not counted).
    QSize captionSize() const;

protected:
    // Runs after AutoSize gave the label its new size.
    virtual void boundsAdjusted() {}
    void changeEvent(QEvent *event) override;

private:
    void showCaption();
    void adjustBounds();

    QString m_caption;
    TAlignment m_alignment = taLeftJustify;
    bool m_autoSize = true;
    bool m_showAccelChar = true;
    QPointer<QWidget> m_focusControl;
};

} // namespace qor
