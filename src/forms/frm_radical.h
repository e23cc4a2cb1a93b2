#pragma once

#include "data/dm_radical.h"
#include "data/dm_radical_owner.h"
#include "forms/column_layout.h"
#include "forms/power_set.h"
#include "host/ur_decoder.h"
#include "platform/core/host_events.h"

#include <QPixmap>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QWidget>

class QAbstractButton;
class QEventLoop;
class QMdiSubWindow;
struct QMetaObject;
namespace qor
{
class Field;
}

// What the platform does with a window after its close handler ran.
enum TCloseAction { caNone = 0, caHide, caFree, caMinimize };

// The base window of every plug-in module. It owns the decoder through which all host
// traffic passes, takes the host context through `Metaphor`, turns the rights text into
// `Rights`, and offers the common services: messages by ID, the usage log and the function
// keys (F2, F3, F10, F12, Esc, Ctrl+Alt+V) with Enter acting as Tab.
//
// Keys are seen before the focused control sees them (the window previews its keys): a key
// the handlers clear to 0 never reaches the control.
class TfrmRadical : public QWidget, public TRadicalOwner
{
    Q_OBJECT
    Q_PROPERTY(QString Metaphor READ Metaphor WRITE SetMetaphor)
    Q_PROPERTY(TShowItEvent onVxShowIt READ onVxShowIt WRITE setOnVxShowIt)
    Q_PROPERTY(TGetExcepEvent getExcep READ getExcep WRITE setGetExcep)

public:
    // Virtual key codes the key handlers work with.
    enum VirtualKey : quint16 {
        vkTab = 9,
        vkReturn = 13,
        vkEscape = 27,
        vkF2 = 113,
        vkF3 = 114,
        vkF10 = 121,
        vkF12 = 123,
        vkV = 'V'
    };
    // Window messages and the system command of the program-version box.
    static constexpr int wmSysCommand = 0x0112;
    static constexpr int scProgramVersion = 65530;
    static constexpr int scMinimize = 0xF020;
    static constexpr int scMaximize = 0xF030;
    static constexpr int scNextWindow = 0xF040;
    static constexpr int scClose = 0xF060;
    static constexpr int scRestore = 0xF120;

    // The window is a top-level window of its own; owner (the host's main window when the
    // host creates it) frees it when it goes.
    explicit TfrmRadical(QObject *owner = nullptr);
    ~TfrmRadical() override;

    // --- published properties
    QString Metaphor() const { return m_metaphor; }
    void SetMetaphor(const QString &value);
    TShowItEvent onVxShowIt() const { return m_onVxShowIt; }
    void setOnVxShowIt(TShowItEvent event) { m_onVxShowIt = std::move(event); }
    TGetExcepEvent getExcep() const { return m_getExcep; }
    void setGetExcep(TGetExcepEvent event) { m_getExcep = std::move(event); }

    // --- members
    TurDecoder *Decoder() const override { return m_decoder; }
    int Mode() const override { return m_mode; }
    TPowerSet Rights;
    QString TutorialFile;
    bool FreeOnClose = true;
    qint32 ShowStyle = 0;
    QString ResultText;
    bool UsageLogReady = false;
    TdmRadical *DataModule() const { return m_dataModule; }
    // Help of the window: the file by the host's edition and the context from AppInfo.
    QString HelpFile;
    qint64 HelpContext = 0;
    // The image of the tutorial button, loaded once from PathInfo "Install" + "/Cdrom.bmp".
    QPixmap CaptionBitmap;
    // Where the tutorial button sits, in the coordinates of the window frame that holds it.
    QRect CaptionButtonRect;

    // --- handlers
    // Styles the window and its controls and, outside a plug-in module (a stand-alone
    // executable) when `InitHelp` agrees, writes the default context, assigns the empty
    // text to `Metaphor` and runs `InitForm`. Runs once, from `AfterConstruction`.
    virtual void FormCreate(QObject *sender);
    void FormClose(QObject *sender, TCloseAction &action);
    void FormDestroy(QObject *sender);
    // Puts the tutorial button back in its place for the window's new width.
    void FormResize(QObject *sender);
    // Descendants add their own keys and call this one with what is left of the key.
    virtual void FormKeyDown(QObject *sender, quint16 &key, Qt::KeyboardModifiers shift);
    void FormKeyPress(QObject *sender, QChar &key);
    // The button of a labelled button edit: its published "HotKey" (the edit taking the
    // focus when it can) or else F2, handled as if the key had been pressed.
    void urDBButtonEditDialog(QObject *sender);

    // Runs `FormCreate` once the whole window exists, with its descendant's controls and
    // overrides (C++ runs a base's constructor before the descendant exists). The
    // constructor has already made the decoder, installed the host's exception handler and
    // set the starting values, so a descendant's constructor can use them. CreatePlugForm
    // (and so StartPlug) calls this right after construction; later calls do nothing.
    void AfterConstruction();

    // --- public operations
    // Modal results of a window shown with style 1; only mrOk hands back `ResultText`.
    enum TModalResult { mrNone = 0, mrOk = 1, mrCancel = 2 };
    // Shows the window the way the host asks (the target of `onVxShowIt`): 0 frees it at
    // once, 1 shows it modally and returns `ResultText` when closed with mrOk, 2 makes it
    // an MDI child of the host, 3 returns `ResultText` without showing; the window is
    // freed (later, from the event loop) after styles 0, 1 and 3.
    void ShowForm(int style, QString &result);
    // Places the window as an MDI child of the host's main window.
    void ShowAsChild();
    // True when this code runs from a loadable module (the platform's library suffix)
    // rather than from a stand-alone executable.
    static bool IsRunningInDll();
    // The connection of a stand-alone run; its password is the current user's registry
    // value "StandAlonePassword" under "Software\Brellix\QOR" (default: the product's).
    static QString StandAloneConnectString();
    // Writes the default context of a stand-alone run (user, connection, caption, rights,
    // paths) through the decoder.
    void WriteStandAloneContext();
    // Ends a modal showing with that result (a window not shown modally only records it).
    void SetModalResult(int result);
    int ModalResult() const { return m_modalResult; }
    // The host's text of the message (or "Message ID[<id>] not define" when it has none)
    // formatted with the arguments, in a box with the flags (0 OK, 1 OK/Cancel, 4 Yes/No);
    // an empty caption means the window's. Returns the box's result (1 OK, 6 Yes, 7 No).
    int ShowMessageById(const QString &id, const QVariantList &arguments = {}, int flags = 0,
                        const QString &caption = QString());
    // One usage-log entry of nine texts (missing ones count as empty); see TRadicalOwner.
    void WriteUsageLog(const QStringList &texts) override;
    // The data-aware controls bound to the data source, in the scheme's key-field and
    // required-field colours; the required list is that of the data module whose dataset
    // the source shows (the window's own data module otherwise).
    void ColourDataControls(qor::DataSource *dataSource) override;
    // True when the class or one of its ancestors has that name (any letter case).
    static bool InheritsFromName(const QMetaObject *metaObject, const QString &className);
    // The form's class name in upper case from its fifth character on.
    QString ProgramId() const;
    // The object held by the component's published property when it is of class cls (or
    // descends from it); null for a null component, an unknown property or another class.
    static QObject *GetComponentObject(QObject *component, const QString &propertyName,
                                       const QMetaObject *cls);

    // --- overridable operations
    virtual TdmRadical *CreateDataModule() { return nullptr; }
    // Date separator from CommonInfo "CAA003", the data module and its field table, the
    // usage-log entry "2A", the system input method for every control, the tutorial list.
    virtual bool InitForm();
    // Help context from AppInfo "HelpContext" and the help file by the host's edition.
    virtual bool InitHelp();
    // Field captions and visibility from the product settings file.
    virtual void ApplyFieldCaptions();
    // The saved column layout of one grid, or of every grid when grid is null.
    virtual void LoadColumnLayout(QWidget *grid);
    virtual void SetMode(quint8 mode) { m_mode = mode; }
    virtual void OnLookupKey(quint16 &key, QWidget *activeControl);
    virtual void OnF3Key(quint16 &key, QWidget *activeControl);
    virtual void OnF12Key(quint16 &key, QWidget *activeControl);
    virtual void GetExceptionText(QObject *sender, QString &text);
    virtual void GetProgramName(QString &text);
    // The component's published "DoProcDll" text (empty when it has none).
    virtual void GetDoProcDll(QObject *component, QString &text);
    // Called by the lookups before the host's window opens, so a window can add parameters.
    virtual void LookupHook(const QString &tableSpec, const QString &sequenceId);
    // Shows or hides a field or a control; anything else is ignored.
    virtual void SetItemVisible(QObject *item, bool visible);
    // A window's own treatment of one field (the single-table window hides it with its
    // editors).
    virtual void FormHook(qor::Field *field);

    // The machine name used when the system knows none.
    static QString DefaultMachineName();

    // --- lookups and call-outs to the host's program windows
    // Asks the host to open the lookup window for the table ("TABLE", or "TABLE-WINDOW" to
    // name the window) with the lookup parameter block; result receives the chosen rows
    // (rows separated by a carriage return, fields by a tab), empty when nothing was chosen.
    // Errors raised by the host reach the caller.
    void OpenLookup(const QString &lookupTarget, const QString &sequenceId,
                    const QStringList &paramValues, const QStringList &returnFields,
                    bool multiSelect, QString &result);
    // The window a lookup target opens: the part after the first "-" when there is
    // one, else the host's lookup window for the table.
    static QString LookupWindowName(const QString &lookupTarget, const QString &formClassName,
                                    const QString &programName);
    // Runs the coded query and writes the return fields of every row as lookup result text.
    // A reply without rows, or with the host's "TABLE NO EXIST" / "NOT DATA" marker, gives
    // the empty text. Values reach the host only inside the coded query's value list.
    void QueryCodeValues(const QString &codeTable, const QString &sequenceId,
                         const QStringList &paramValues, const QStringList &returnFields,
                         const QString &filter, QString &result) override;
    // The text into the control: the field it edits (published DataSource and DataField),
    // else its published Text, else its Caption. False when no control was given.
    static bool SetControlValue(QObject *control, const QString &text);
    // The first row's first three pieces into the controls (absent controls are skipped);
    // an empty result changes nothing.
    void DistributeLookupResult(const QString &result, QObject *control1,
                                QObject *control2 = nullptr, QObject *control3 = nullptr);
    // The rows into the fields through the data module's PasteRowsInto.
    void PasteLookupRows(const QString &result, qor::Field *field1, qor::Field *field2 = nullptr,
                         qor::Field *field3 = nullptr);
    // Opens a program window of the host with the call-out parameter block: the caller, its
    // rights, the keys (names with the values at the same positions) and the parameters.
    // Raises qor::Exception, before anything is sent, when fewer key values than key names
    // are given.
    void CallProgram(const QString &window, const QStringList &keyNames,
                     const QStringList &keyValues, const QStringList &paramValues, QString &result);
    void CallProgramWithParams(const QString &window, const QStringList &paramValues,
                               QString &result);

    // --- saved column layouts (QORBCB), per user, program and grid
    // The saved rows of the grid (all grids of the program when gridName is empty) with
    // BCB005 = hiddenFlag, in display order. With "F" every entry carries a TFieldData owned
    // by this window, which the caller frees (LoadColumnLayout does). Empty when the table
    // does not exist or the host answers with a marker.
    TColumnLayoutList ReadColumnLayout(const QString &gridName, const QString &hiddenFlag);
    // Applies a layout to every grid of the window (see column_layout.h for the passes).
    void ApplyColumnLayout(const TColumnLayoutList &list, bool shownPass);
    // Writes the names of a grid: hidden (shown false; first resets the grid's rows) or shown
    // in display order with the first fixedCount fixed. Nothing without the QORBCB table.
    void SaveColumnLayout(QObject *grid, const QStringList &fieldNames, int fixedCount, bool shown);
    // Removes the grid's saved rows, so it falls back to its designed layout.
    void DeleteColumnLayout(const QString &gridName);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    // Starts the tutorial player (or the tutorial itself when program is empty).
    virtual void LaunchTutorial(const QString &program, const QString &parameter);

private:
    QWidget *activeControl() const;
    // ApplyColumnLayout restricted to one grid (all grids when onlyGrid is null).
    void applyColumnLayoutTo(const TColumnLayoutList &list, bool shownPass, QObject *onlyGrid);
    bool previewKey(QWidget *target, QKeyEvent *event);
    void runTutorial();
    void showProgramVersion();
    // The decoder, the host's exception handler, the show and exception events and the
    // starting values: what the window needs from its first moment.
    void createOwnParts();
    void addSystemMenuEntries(QMdiSubWindow *frame);
    void runSystemCommand(int command);
    bool captionButtonWanted();
    void updateCaptionButton();

    QString m_metaphor;
    TShowItEvent m_onVxShowIt;
    TGetExcepEvent m_getExcep;
    QPointer<TurDecoder> m_decoder;
    QPointer<TdmRadical> m_dataModule;
    quint8 m_mode = 3;
    int m_modalResult = mrNone;
    QEventLoop *m_modalLoop = nullptr;
    QPointer<QAbstractButton> m_captionButton;
    bool m_constructed = false;
};
