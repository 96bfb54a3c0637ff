// The window with the real workbook bridges: a reactions file loaded through
// the Load command, converted, cleaned with the three Remove presets, saved
// through the Save command and read back; a workbook with pictures loaded
// with its pictures.
#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>

#include "TBridgeWorkbookIO.h"
#include "TConversion.h"
#include "TGridReplaceDialog.h"
#include "TTestDoubles.h"
#include "UserSettingsScope.h"

using namespace tower2pad;
using namespace tower2pad::test;

namespace {

class RealWorkbookTest : public ::testing::Test {
protected:
    void SetUp() override {
        form = std::make_unique<TForm1>(TFormServices{.Dialogs = dialogs, .Workbooks = workbooks, .ShowSplash = false});
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        ASSERT_TRUE(scratch.isValid());
    }
    void TearDown() override {
        form.reset();
        EXPECT_TRUE(dialogs.Answers.empty()) << "questions scripted but never asked";
        EXPECT_TRUE(dialogs.FileAnswers.empty()) << "file dialogs scripted but never shown";
    }

    TCellTable& Input() { return form->CellGrid1().Table(); }
    TCellTable& Output() { return form->CellGrid2().Table(); }
    void Click(const char* name) { form->findChild<QAbstractButton*>(QString::fromLatin1(name))->click(); }

    // Opens a Remove command's dialog and runs its loop with the presets.
    void RemoveWith(const char* button, int dialog, const QString& find) {
        dialogs.Answers = {mbOK};
        Click(button);
        auto* d = form->findChild<TGridReplaceDialog*>(QStringLiteral("GridReplaceDialog%1").arg(dialog));
        ASSERT_NE(d, nullptr);
        d->findChild<QPushButton*>(QStringLiteral("OkButton"))->click();
        ASSERT_FALSE(dialogs.Messages.empty());
        EXPECT_EQ(dialogs.Messages.back().Text, QStringLiteral("No more occurrences of text  \r\"%1\"").arg(find));
    }

    // Numbers read and written with a full stop, whatever the machine's locale.
    testsupport::TUserSettingsScope settings{zoz::InvariantFormatSettings()};
    TFakeDialogs dialogs;
    TBridgeWorkbookIO workbooks;
    std::unique_ptr<TForm1> form;
    QTemporaryDir scratch;
};

bool ReadsAsNumber(std::u16string_view text, double& value) {
    bool ok = false;
    value = QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size())).toDouble(&ok);
    return ok;
}

}  // namespace

TEST_F(RealWorkbookTest, LoadConvertCleanAndSaveAReactionsFile) {
    const QString in = QStringLiteral(TEST_DATA_DIR "/corpus/writers/reactions-libreoffice.xls");
    dialogs.FileAnswers = {in};
    Click("BitBtn6");
    ASSERT_TRUE(dialogs.Errors.empty()) << dialogs.Errors.front().toStdString();
    EXPECT_EQ(Input().RowCount(), 192);
    EXPECT_EQ(Input().ColCount(), 8);
    EXPECT_EQ(Input().Cells(4, 1), u"R3");
    EXPECT_EQ(Input().Cells(2, 3), u"31.65");  // the sheet's 0.00 format
    EXPECT_EQ(Input().Cells(6, 3), u"*");

    Click("BitBtn4");  // layout 0: N=R3, Mx=M3, My=M2, Qx=R2, Qy=R1
    EXPECT_EQ(Output().Cells(1, 1), u"R3");
    EXPECT_EQ(Output().Cells(3, 3), u"*");
    int stars = 0, markers = 0;
    for (int row = 3; row < 192; ++row)
        for (int col = 1; col < 6; ++col) {
            stars += Output().Cells(col, row) == u"*";
            markers += Output().Cells(col, row) == u"|" || Output().Cells(col, row) == u"|-";
        }
    ASSERT_GT(stars, 0);
    ASSERT_GT(markers, 0);

    RemoveWith("BitBtn1", 1, QStringLiteral("*"));
    RemoveWith("BitBtn11", 3, QStringLiteral("|-"));
    RemoveWith("BitBtn2", 2, QStringLiteral("|"));
    for (int row = 3; row < 192; ++row)
        for (int col = 1; col < 6; ++col) {
            const std::u16string_view text = Output().Cells(col, row);
            EXPECT_TRUE(text.find(u'*') == std::u16string_view::npos && text.find(u'|') == std::u16string_view::npos)
                << N(text) << " at " << col << ", " << row;
        }
    EXPECT_EQ(Output().Cells(3, 3), u"0");
    EXPECT_EQ(Output().Cells(0, 4), u"|-");  // the header column is not searched

    const QString out = scratch.filePath(QStringLiteral("pad.xls"));
    dialogs.FileAnswers = {out};
    Click("BitBtn3");
    ASSERT_TRUE(dialogs.Errors.empty()) << dialogs.Errors.front().toStdString();

    // Read back: texts as they were, numbers as numbers in the General format.
    TCellTable back(InputTableShape);
    TBridgeWorkbookIO().Import(out.toStdU16String(), back, {});
    EXPECT_EQ(back.RowCount(), Output().RowCount());  // the output table's 200 rows, 192 of them filled
    int numbers = 0;
    for (int row = 0; row < Output().RowCount(); ++row)
        for (int col = 0; col < 6; ++col) {
            const std::u16string_view saved = Output().Cells(col, row);
            double expected = 0, actual = 0;
            if (ReadsAsNumber(saved, expected)) {
                ++numbers;
                ASSERT_TRUE(ReadsAsNumber(back.Cells(col, row), actual)) << N(back.Cells(col, row));
                EXPECT_DOUBLE_EQ(actual, expected) << col << ", " << row;
            } else {
                EXPECT_EQ(back.Cells(col, row), saved) << col << ", " << row;
            }
        }
    EXPECT_GT(numbers, 5 * 180);

    // Saving over it again: the bridge asks, and No keeps the file.
    Output().SetCells(1, 3, u"changed");
    const QByteArray before = [&] {
        QFile f(out);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    dialogs.FileAnswers = {out};
    dialogs.Answers = {mbNo};
    Click("BitBtn3");
    ASSERT_EQ(dialogs.Messages.back().Text,
              QStringLiteral("File %1 already exists\rOk to overwrite ?").arg(out));
    EXPECT_EQ(dialogs.Messages.back().Type, mtConfirmation);
    QFile after(out);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), before);
}

TEST_F(RealWorkbookTest, AWorkbookWithPicturesLoadsItsCellsAndPictures) {
    // Two pictures, comments, hyperlinks, page breaks and conditional
    // formats beside 30 rows of numbers in A1:C30.
    dialogs.FileAnswers = {QStringLiteral(TEST_DATA_DIR "/corpus/objects/objects-libreoffice.xls")};
    Click("BitBtn6");
    ASSERT_TRUE(dialogs.Errors.empty()) << dialogs.Errors.front().toStdString();
    EXPECT_EQ(Input().RowCount(), 30);
    EXPECT_EQ(Input().Cells(0, 0), u"-10");
    EXPECT_EQ(Input().Cells(2, 29), u"57");
    // The PNG from E3 and the JPEG from G13, at the size of their anchors.
    ASSERT_EQ(Input().Pictures().All().size(), 2u);
    const TCellPicture* png = Input().Pictures().Find(4, 2);
    const TCellPicture* jpeg = Input().Pictures().Find(6, 12);
    ASSERT_NE(png, nullptr);
    ASSERT_NE(jpeg, nullptr);
    EXPECT_EQ(png->Kind, TPictureKind::Png);
    EXPECT_EQ(jpeg->Kind, TPictureKind::Jpeg);
    QFile file(QStringLiteral(TEST_DATA_DIR "/corpus/objects/picture.png"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_EQ(png->Data, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    EXPECT_EQ(png->Width, 71);
    EXPECT_EQ(png->Height, 51);
    EXPECT_GE(Input().ColCount(), 9) << "grown to hold the pictures";
}
