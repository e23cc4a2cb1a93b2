/*
 * Tests TurDecoder, which keeps an XML context document and sends requests to a host window
 * through events that host publishes. The fixture makes a RecordingHost the application's main
 * form, and the decoder takes that main form as its host. The plain `form` object serves as owner
 * and as the sender the host sees. Later tests cover how the host is found, how the context is
 * loaded, read and written, and the exact XML envelopes built for queries and form calls. They
 * also check that values placed in CDATA can never close the section early.
 */
#include "host/text_routines.h"
#include "host/ur_decoder.h"
#include "host/xml_routines.h"
#include "platform/core/application.h"
#include "platform/core/exceptions.h"
#include "recording_host.h"

#include <gtest/gtest.h>
#include <memory>

namespace
{

// The host main window is the application's main form for the test's lifetime.
class DecoderTest : public ::testing::Test
{
protected:
    // The main form is set for each test and cleared afterwards, so no test inherits a pointer to
    // a destroyed host.
    void SetUp() override { qor::Application::instance()->setMainForm(&host); }
    void TearDown() override { qor::Application::instance()->setMainForm(nullptr); }

    RecordingHost host;
    QObject form;
};

// The context a new decoder starts with, and the one restored when empty text is loaded.
const char *const kDefault = "<QOR><ConnectInfo/><UsrInfo/><CompanyInfo/><PathInfo/></QOR>";

} // namespace

TEST_F(DecoderTest, StartsWithDefaultContextAndReadsHostEvents)
{
    // Created with new and parented to form, which deletes it.
    auto *decoder = new TurDecoder(&form);
    EXPECT_EQ(decoder->parent(), &form);
    // The host is the main form, not the parent passed to the constructor.
    EXPECT_EQ(decoder->HostForm(), &host);
    EXPECT_TRUE(static_cast<bool>(decoder->OnLoadData()));
    EXPECT_TRUE(static_cast<bool>(decoder->OnLoadForm()));
    EXPECT_TRUE(static_cast<bool>(decoder->onAppExcep()));
    EXPECT_EQ(decoder->ContextText(), kDefault);
    EXPECT_EQ(decoder->ReadValue("ConnectInfo", "ConnectString"), "");

    // Calling the exception handler passes the exception's message on to the host.
    decoder->onAppExcep()(&form, qor::Exception("boom"));
    EXPECT_EQ(host.exceptions, QStringList{"boom"});
}

TEST_F(DecoderTest, WithoutMainFormTheOwnerIsTheHost)
{
    // With no main form the owner itself becomes the host and is also the sender it sees. The
    // fixture's host receives nothing.
    qor::Application::instance()->setMainForm(nullptr);
    RecordingHost owner;
    TurDecoder decoder(&owner);
    EXPECT_EQ(decoder.HostForm(), &owner);
    QString reply;
    owner.dataReply = "ok";
    decoder.AskHelp("RVTPX42", reply);
    EXPECT_EQ(reply, "ok");
    ASSERT_EQ(owner.dataCalls.size(), 1);
    EXPECT_EQ(owner.dataCalls[0].sender, &owner);
    EXPECT_TRUE(host.dataCalls.isEmpty());
}

TEST_F(DecoderTest, HostWithoutEventsGivesEmptyReplies)
{
    qor::Application::instance()->setMainForm(nullptr);
    QWidget bare; // publishes nothing
    QObject owner;
    // The main form is a widget with no events. Every request then leaves its reply empty, shown
    // by overwriting "stale", and OpenHostForm returns 0.
    qor::Application::instance()->setMainForm(&bare);
    TurDecoder decoder(&owner);
    EXPECT_FALSE(static_cast<bool>(decoder.OnLoadData()));
    EXPECT_FALSE(static_cast<bool>(decoder.onAppExcep()));
    QString reply = "stale";
    decoder.QuerySql("select 1", -1, reply);
    EXPECT_EQ(reply, "");
    reply = "stale";
    decoder.SendToHost(0, "x", reply);
    EXPECT_EQ(reply, "");
    reply = "stale";
    decoder.AddFormParam("TableName", "VMKNDA", true);
    EXPECT_EQ(decoder.OpenHostForm("UWcommon", reply), 0);
    EXPECT_EQ(reply, "");
}

TEST_F(DecoderTest, EventsOfValueTypeAreNotTakenForEvents)
{
    // A host that publishes "OnLoadData" as a plain text property has no event.
    class TextHost : public QWidget
    {
    public:
        // A property named OnLoadData that holds text is not accepted as the event.
        TextHost() { setProperty("OnLoadData", "text"); }
    } textHost;
    qor::Application::instance()->setMainForm(&textHost);
    TurDecoder decoder(&form);
    EXPECT_FALSE(static_cast<bool>(decoder.OnLoadData()));
}

TEST_F(DecoderTest, LoadContextReplacesDocumentAndKeepsItOnMalformedText)
{
    TurDecoder decoder(&form);
    decoder.LoadContext("<QOR><UsrInfo ID=\"DS\"/></QOR>");
    EXPECT_EQ(decoder.ReadValue("UsrInfo", "ID"), "DS");
    try {
        decoder.LoadContext("<QOR>\n<UsrInfo ID=\"X\">\n</QOR>");
        FAIL() << "no exception";
    } catch (const qor::Exception &e) {
        EXPECT_TRUE(e.message().contains("line 3")) << e.message().toStdString();
    }
    EXPECT_EQ(decoder.ReadValue("UsrInfo", "ID"), "DS");
    // Empty text brings back the default context.
    decoder.LoadContext("");
    EXPECT_EQ(decoder.ContextText(), kDefault);
}

TEST_F(DecoderTest, ReadValueShapes)
{
    TurDecoder decoder(&form);
    // Scrambled with 6257 and stored after an Encrypt comment, which makes ReadValue return the
    // unscrambled text.
    const QString secret = Scramble("Provider=QSQLITE;Data Source=demo.db", 6257);
    decoder.LoadContext(
        QStringLiteral("<QOR>"
                       "<ConnectInfo><ConnectString><![CDATA[  dsn=main  ]]></ConnectString>"
                       "</ConnectInfo>"
                       "<UsrInfo ID=\"A#x3c;1#x3e;\"><ID><![CDATA[element]]></ID></UsrInfo>"
                       "<CompanyInfo ID=\"\"><ID><!--Encrypt--><![CDATA[%1]]></ID></CompanyInfo>"
                       "<PathInfo/></QOR>")
            .arg(secret));
    // CDATA text is trimmed, so "  dsn=main  " reads "dsn=main".
    EXPECT_EQ(decoder.ReadValue("ConnectInfo", "ConnectString"), "dsn=main");
    // #x3c; and #x3e; stand for < and >, and a non-empty attribute wins over an element of the
    // same name.
    EXPECT_EQ(decoder.ReadValue("UsrInfo", "ID"), "A<1>"); // the attribute wins
    // The ID attribute is empty, so the element's value is read instead.
    EXPECT_EQ(decoder.ReadValue("CompanyInfo", "ID"), "Provider=QSQLITE;Data Source=demo.db");

    // A key in neither shape reads empty and leaves an empty element behind.
    EXPECT_EQ(decoder.ReadValue("PathInfo", "Custom"), "");
    // Reading a missing key inside an existing section leaves an empty element in the document.
    EXPECT_TRUE(decoder.ContextText().contains("<PathInfo><Custom/></PathInfo>"));

    // An absent section reads empty and is not created.
    const QString before = decoder.ContextText();
    EXPECT_EQ(decoder.ReadValue("AppInfo", "Name"), "");
    EXPECT_EQ(decoder.ContextText(), before);
}

TEST_F(DecoderTest, WriteValueAndResetSection)
{
    TurDecoder decoder(&form);
    decoder.LoadContext("<QOR><AppInfo Name=\"old\"/><UsrInfo/></QOR>");
    // The value is stored as an attribute with its angle brackets escaped.
    decoder.WriteValue("UsrInfo", "ID", false, "<DS>");
    EXPECT_EQ(decoder.ContextText(),
              "<QOR><AppInfo Name=\"old\"/><UsrInfo ID=\"#x3c;DS#x3e;\"/></QOR>");
    EXPECT_EQ(decoder.ReadValue("UsrInfo", "ID"), "<DS>");

    // Reset with an empty value: an empty section at the end of the root.
    decoder.WriteValue("AppInfo", "Caption", true, "");
    EXPECT_EQ(decoder.ContextText(), "<QOR><UsrInfo ID=\"#x3c;DS#x3e;\"/><AppInfo/></QOR>");
    // Reset and write.
    decoder.WriteValue("UsrInfo", "ID", true, "ADMIN");
    EXPECT_EQ(decoder.ContextText(), "<QOR><AppInfo/><UsrInfo ID=\"ADMIN\"/></QOR>");
    // Without reset, a write into an absent section changes nothing.
    decoder.WriteValue("CommonInfo", "CAA002", false, "T");
    EXPECT_EQ(decoder.ContextText(), "<QOR><AppInfo/><UsrInfo ID=\"ADMIN\"/></QOR>");
    // Resetting an absent section appends it.
    decoder.ResetSection("CommonInfo");
    EXPECT_EQ(decoder.ContextText(), "<QOR><AppInfo/><UsrInfo ID=\"ADMIN\"/><CommonInfo/></QOR>");
}

TEST_F(DecoderTest, ReadReceivedReadsElementTextOnly)
{
    TurDecoder decoder(&form);
    // The _KeyCount attribute says 9, but only element text is read, so the result is 1. The
    // second value is unscrambled as in ReadValue.
    decoder.LoadContext(
        QStringLiteral("<QOR><Recive _KeyCount=\"9\"><_KeyCount><![CDATA[1]]></_KeyCount>"
                       "<_KeyValue1><!--Encrypt--><![CDATA[%1]]></_KeyValue1></Recive></QOR>")
            .arg(Scramble("採購01", 6257)));
    EXPECT_EQ(decoder.ReadReceived("_KeyCount"), "1");
    EXPECT_EQ(decoder.ReadReceived("_KeyValue1"), "採購01");

    decoder.LoadContext("<QOR><UsrInfo/></QOR>");
    // Unlike ReadValue, a missing Recive section is created here, together with the empty element.
    EXPECT_EQ(decoder.ReadReceived("_ParamCount"), "");
    EXPECT_EQ(decoder.ContextText(), "<QOR><UsrInfo/><Recive><_ParamCount/></Recive></QOR>");
}

TEST_F(DecoderTest, RequestEnvelopes)
{
    TurDecoder decoder(&form);
    // The host gives this reply to every data call.
    host.dataReply = "TRUE";
    QString reply = "stale";
    decoder.QuerySql("select * from QORBCB where BCB001 = 'x'", 50, reply);
    EXPECT_EQ(reply, "TRUE");
    decoder.AskHelp("RVTPX42", reply);
    decoder.AskMessage("110001005", reply);
    ASSERT_EQ(host.dataCalls.size(), 3);
    EXPECT_EQ(host.dataCalls[0].request,
              "<QOR><ServerPack MaxRows=\"50\"><SQL><![CDATA[select * from QORBCB where "
              "BCB001 = 'x']]></SQL></ServerPack></QOR>");
    // The caller's reply still held "stale", so QuerySql empties it before calling the host.
    EXPECT_EQ(host.dataCalls[0].replyOnEntry, ""); // the reply is an out value
    // QuerySql sends kind 0, AskHelp kind 8 and AskMessage kind 9. Help and message requests are
    // the bare text.
    const int kinds[] = {0, 8, 9};
    const char *requests[] = {nullptr, "RVTPX42", "110001005"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(host.dataCalls[i].kind, kinds[i]);
        EXPECT_EQ(host.dataCalls[i].sender, &form);
        if (requests[i]) {
            EXPECT_EQ(host.dataCalls[i].request, requests[i]);
        }
    }
    // MakeFilterPack only builds the envelope and sends nothing.
    EXPECT_EQ(decoder.MakeFilterPack("JDF001 like 'A%'", "JDF001", -1),
              "<QOR><ServerPack MaxRows=\"-1\"><Filter><![CDATA[JDF001 like 'A%']]></Filter>"
              "<OrderBy><![CDATA[JDF001]]></OrderBy></ServerPack></QOR>");
}

TEST_F(DecoderTest, QueryCodeEnvelope)
{
    TurDecoder decoder(&form);
    QString reply;
    // QueryCode sends kind 1. Values are escaped as entities rather than wrapped in CDATA. An
    // empty filter leaves out the Filter element, while OrderBy is always written, even when
    // empty.
    decoder.QueryCode("VMKNDA", "1", "NDA001 like '1%'", {"a&b", "\"q\""}, "", -1, reply);
    decoder.QueryCode("VMKNDA", "2", "", {}, "NDA002", 10, reply);
    ASSERT_EQ(host.dataCalls.size(), 2);
    EXPECT_EQ(host.dataCalls[0].kind, 1);
    EXPECT_EQ(host.dataCalls[0].request,
              "<QOR><Code Name=\"VMKNDA\" ID=\"1\" MaxRows=\"-1\" OrderBy=\"\"/>"
              "<Filter><![CDATA[NDA001 like '1%']]></Filter>"
              "<Values><Value1>a&amp;b</Value1><Value2>&quot;q&quot;</Value2></Values></QOR>");
    EXPECT_EQ(host.dataCalls[1].request,
              "<QOR><Code Name=\"VMKNDA\" ID=\"2\" MaxRows=\"10\" OrderBy=\"NDA002\"/>"
              "<Values></Values></QOR>");
    // The host reads the values back as written.
    const QDomDocument parsed = LoadXmlText(host.dataCalls[0].request);
    EXPECT_EQ(FindNode(parsed, "QOR\\Values\\Value1").toElement().text(), "a&b");
    EXPECT_EQ(FindNode(parsed, "QOR\\Values\\Value2").toElement().text(), "\"q\"");
}

TEST_F(DecoderTest, CdataEnvelopesCannotBeBrokenOutOf)
{
    // A "]]>" inside a value is split across two CDATA sections: the element's whole text
    // is the value, and no markup in the value becomes an element.
    TurDecoder decoder(&form);
    // This value tries to close Filter and open an SQL element of its own.
    const QString hostile =
        "x']]></Filter><SQL><![CDATA[drop table NWFJDF]]></SQL><Filter><![CDATA[";
    const QDomDocument pack = LoadXmlText(decoder.MakeFilterPack(hostile, "a]]>b", 5));
    auto text = [](const QDomDocument &doc, const char *path) {
        return FindNode(doc, path).toElement().text();
    };
    EXPECT_EQ(text(pack, "QOR\\ServerPack\\Filter"), hostile);
    EXPECT_EQ(text(pack, "QOR\\ServerPack\\OrderBy"), "a]]>b");
    // The value stays text, so no SQL element appears.
    EXPECT_TRUE(FindNode(pack, "QOR\\ServerPack\\SQL").isNull());

    QString reply;
    decoder.QuerySql("select ']]>'", 1, reply);
    EXPECT_EQ(text(LoadXmlText(host.dataCalls.last().request), "QOR\\ServerPack\\SQL"),
              "select ']]>'");
    decoder.QueryCode("C", "1", "a]]>b", {}, "", -1, reply);
    EXPECT_EQ(text(LoadXmlText(host.dataCalls.last().request), "QOR\\Filter"), "a]]>b");

    // Form parameters are wrapped the same way, so the markup inside the value becomes no element.
    decoder.AddFormParam("Value", "]]><Injected/>", true);
    const QDomDocument params = LoadXmlText("<Recive>" + decoder.FormParams() + "</Recive>");
    EXPECT_EQ(text(params, "Recive\\Value"), "]]><Injected/>");
    EXPECT_TRUE(FindNode(params, "Recive\\Injected").isNull());
}

TEST_F(DecoderTest, FormParamsAndOpenHostForm)
{
    TurDecoder decoder(&form);
    // A true third argument starts a new block and false appends to it. Each parameter becomes an
    // element holding CDATA.
    decoder.AddFormParam("TableName", "VMKNDA", true);
    decoder.AddFormParam("SeqID", "1", false);
    EXPECT_EQ(decoder.FormParams(),
              "<TableName><![CDATA[VMKNDA]]></TableName><SeqID><![CDATA[1]]></SeqID>");

    // The host's reply and result are handed back as they are.
    host.formReply = "1101\t應付帳款\r";
    host.formResult = 1;
    QString reply = "in";
    EXPECT_EQ(decoder.OpenHostForm("UWcommon", reply), 1);
    EXPECT_EQ(reply, host.formReply);
    ASSERT_EQ(host.formCalls.size(), 1);
    const auto &call = host.formCalls[0];
    EXPECT_EQ(call.formName, "UWcommon");
    EXPECT_EQ(call.sender, &form);
    EXPECT_EQ(call.params, decoder.FormParams());
    EXPECT_EQ(call.flag, 1);
    // Unlike QuerySql, OpenHostForm does not empty the reply before calling the host.
    EXPECT_EQ(call.replyOnEntry, "in");
    // The block stays for the next call until a clearing add.
    EXPECT_EQ(decoder.FormParams().count("<![CDATA["), 2);
    decoder.AddFormParam("_Parent", "RVTPX42", true);
    EXPECT_EQ(decoder.FormParams(), "<_Parent><![CDATA[RVTPX42]]></_Parent>");
}

TEST_F(DecoderTest, HostExceptionsReachTheCaller)
{
    // The host's handler throws during the data call.
    host.setOnLoadData([](QObject *, int, const QString &, QString &) {
        throw qor::EDatabaseError("table missing");
    });
    TurDecoder decoder(&form);
    QString reply;
    // The exception reaches the caller with its type intact.
    EXPECT_THROW(decoder.QuerySql("select", -1, reply), qor::EDatabaseError);
}
