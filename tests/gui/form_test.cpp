// The main window as its form description builds it.
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <set>

#include "TConversion.h"
#include "TGridReplaceDialog.h"
#include "TSplashScreen.h"
#include "TTestDoubles.h"

using namespace tower2pad;
using namespace tower2pad::test;

namespace {

// Compares the window with a table of expected controls and with fixed values for its font, tab
// order, tables, dialogs and shortcuts. The table serves twice: once to check the properties of
// each control, and once to check the pixels of a picture of the window, so a moved or renamed
// control has to be changed there. The last tests time the splash screen against the real clock,
// so they take seconds rather than milliseconds.
struct TControl {
    const char* Name;
    const char* Kind;
    QRect Geometry;  // width and height 0 for labels, which size to their text
    QString Caption;
    // True if the button has to carry an icon; the value is compared for push buttons alone.
    bool Glyph;
};

// Positions are relative to the window. An empty caption means that the text is not compared here:
// Label8's text contains the program's version and is checked on its own.
const TControl Controls[] = {
    {"Label1", "QLabel", {6, 12, 0, 0}, QStringLiteral("Формат"), false},
    {"ComboBox1", "QComboBox", {62, 8, 476, 21}, QString(), false},
    {"CellGrid1", "tower2pad::TCellGrid", {0, 35, 538, 581}, QString(), false},
    {"CellGrid2", "tower2pad::TCellGrid", {544, 36, 452, 581}, QString(), false},
    {"BitBtn12", "QPushButton", {544, 5, 153, 25}, QStringLiteral("Copy data to Clipboard"), false},
    {"Label8", "QLabel", {766, 8, 0, 0}, QString(), false},
    {"BitBtn6", "QPushButton", {1002, 3, 120, 40}, QStringLiteral("Зареди данни"), true},
    {"BitBtn10", "QPushButton", {1002, 49, 120, 41}, QStringLiteral("Сортирай"), false},
    {"BitBtn4", "QPushButton", {1001, 95, 120, 41}, QStringLiteral("Конвертирай"), true},
    {"BitBtn1", "QPushButton", {1002, 141, 120, 41}, QStringLiteral("Премахни *"), false},
    {"BitBtn2", "QPushButton", {1002, 188, 120, 21}, QStringLiteral("Премахни |"), false},
    {"BitBtn11", "QPushButton", {1002, 208, 120, 21}, QStringLiteral("Премахни |-"), false},
    {"BitBtn3", "QPushButton", {1002, 235, 120, 41}, QStringLiteral("Запиши"), true},
    {"BitBtn7", "QPushButton", {1002, 282, 120, 40}, QStringLiteral("Delete Row"), true},
    {"BitBtn9", "QPushButton", {1002, 328, 120, 40}, QStringLiteral("Insert Above"), true},
    {"BitBtn8", "QPushButton", {1002, 374, 120, 40}, QStringLiteral("Insert Below"), true},
    {"Image1", "QLabel", {1010, 414, 105, 150}, QString(), false},
    {"Label2", "QLabel", {1026, 561, 0, 0}, QStringLiteral("Pad Expert draw"), false},
    {"BitBtn5", "QPushButton", {1002, 576, 120, 40}, QStringLiteral("Изход"), true},
};

// Gives an empty string for a widget that is neither a button nor a label, such as a grid or the
// selector.
QString CaptionOf(QWidget* w) {
    if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->text();
    if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
    return {};
}

// Pixels much darker than the button face: the strokes of a text.
int DarkPixels(const QImage& image) {
    int dark = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 96) ++dark;
    return dark;
}

}  // namespace

TEST_F(FormTest, CaptionSizeAndFrameAreThoseOfTheDescription) {
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Convert Table  - Radimpex Tower to Pad Expert"));
    EXPECT_EQ(form->size(), QSize(1123, 624));
    // Equal minimum and maximum sizes are what keeps the window from being resized.
    EXPECT_EQ(form->minimumSize(), QSize(1123, 624));
    EXPECT_EQ(form->maximumSize(), QSize(1123, 624));
    const Qt::WindowFlags flags = form->windowFlags();
    EXPECT_TRUE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowSystemMenuHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Two pixels of play allow for the rounding of the centre, since the width of 1123 is odd.
    EXPECT_LE(std::abs(form->geometry().center().x() - screen.center().x()), 2);
    EXPECT_LE(std::abs(form->geometry().center().y() - screen.center().y()), 2);
}

TEST_F(FormTest, TheFontIsTahomaEightPointsOrTheSansSerifFaceInstead) {
    const QFont f = form->font();
    EXPECT_EQ(f.pointSize(), 8);
    ASSERT_FALSE(f.families().isEmpty());
    EXPECT_EQ(f.families().constFirst(), QStringLiteral("Tahoma"));
    // Tahoma may not be installed, so the font has to name at least one more family for Qt to fall
    // back on.
    EXPECT_GE(f.families().size(), 2) << "no fallback face behind Tahoma";
    // Whatever face is used, it draws Cyrillic.
    EXPECT_TRUE(QFontMetrics(f).inFont(QChar(0x0424)));
    EXPECT_FALSE(QFontInfo(f).family().isEmpty());
    EXPECT_EQ(Control<QLabel>("Label8")->font().pointSize(), 12);
    EXPECT_EQ(Control<QPushButton>("BitBtn4")->font().pointSize(), 10);
    EXPECT_EQ(Control<QPushButton>("BitBtn4")->font().families().constFirst(), QStringLiteral("Tahoma"));
}

TEST_F(FormTest, EveryControlHasItsKindPositionSizeAndCaption) {
    for (const TControl& c : Controls) {
        QWidget* w = Control(c.Name);
        ASSERT_NE(w, nullptr);
        // The class name is compared with its namespace and exactly, so a subclass with its own
        // meta-object would fail here.
        EXPECT_EQ(QString::fromLatin1(w->metaObject()->className()), QString::fromLatin1(c.Kind)) << c.Name;
        // The position below is relative to the parent, so it means a place in the window only if
        // the window is the direct parent.
        EXPECT_EQ(w->parentWidget(), form.get()) << c.Name;
        EXPECT_EQ(w->pos(), c.Geometry.topLeft()) << c.Name;
        if (c.Geometry.width() > 0) {
            EXPECT_EQ(w->size(), c.Geometry.size()) << c.Name;
        }
        if (!c.Caption.isEmpty()) {
            EXPECT_EQ(CaptionOf(w), c.Caption) << c.Name;
        }
        if (auto* b = qobject_cast<QPushButton*>(w)) {
            // A button without an icon gives a null pixmap, so the test fails both for a missing
            // glyph and for an unexpected one.
            EXPECT_EQ(!b->icon().pixmap(24).isNull(), c.Glyph) << c.Name;
        }
    }
    EXPECT_TRUE(Control<QLabel>("Label8")->text().contains(QStringLiteral(TOWER2PAD_VERSION)));
    for (const char* name : {"BitBtn4", "BitBtn7", "BitBtn9", "BitBtn8"})
        EXPECT_TRUE(Control<QPushButton>(name)->isDefault()) << name;
    const QPixmap footing = Control<QLabel>("Image1")->pixmap();
    EXPECT_EQ(footing.size(), QSize(104, 148));
}

TEST_F(FormTest, TheTabOrderIsThatOfTheDescription) {
    // Labels are not listed, because the walk below leaves out widgets that take no focus.
    const std::vector<std::string> expected{"CellGrid1", "CellGrid2", "BitBtn6",  "ComboBox1", "BitBtn3",
                                            "BitBtn5",   "BitBtn4",   "BitBtn1",  "BitBtn2",   "BitBtn7",
                                            "BitBtn9",   "BitBtn8",   "BitBtn10", "BitBtn11",  "BitBtn12"};
    std::vector<std::string> order;
    QWidget* w = Control("CellGrid1");
    for (size_t i = 0; i < expected.size(); ++i) {
        order.push_back(w->objectName().toStdString());
        // Qt's focus chain is a ring through all the widgets of the window, including inner ones
        // such as a grid's viewport. The loop steps at least once and goes on until it meets a
        // focusable direct child of the window.
        do w = w->nextInFocusChain();
        while (w->focusPolicy() == Qt::NoFocus || w->parentWidget() != form.get());
    }
    EXPECT_EQ(order, expected);
}

TEST_F(FormTest, TheTablesTheSelectorAndTheComponentsStartAsDescribed) {
    const struct {
        TCellGrid& grid;
        TTableShape shape;
        bool editing;
        bool focusSelected;
    } grids[] = {{form->CellGrid1(), InputTableShape, true, false}, {form->CellGrid2(), OutputTableShape, false, true}};
    for (const auto& g : grids) {
        EXPECT_EQ(g.grid.ColCount(), g.shape.ColCount);
        EXPECT_EQ(g.grid.RowCount(), g.shape.RowCount);
        EXPECT_EQ(g.grid.FixedCols(), g.shape.FixedCols);
        EXPECT_EQ(g.grid.FixedRows(), g.shape.FixedRows);
        // Column 3 and rows 0 and 7 stand as samples for the default sizes.
        EXPECT_EQ(g.grid.Table().ColWidths(3), 64);
        EXPECT_EQ(g.grid.Table().RowHeights(0), 22);
        EXPECT_EQ(g.grid.Table().RowHeights(7), 22);
        EXPECT_EQ(g.grid.Editing(), g.editing);
        EXPECT_EQ(g.grid.DrawFocusSelected(), g.focusSelected);
        EXPECT_TRUE(g.grid.Table().Appearance().FixedFont.Style.Bold);
    }
    EXPECT_TRUE(form->CellGrid1().AcceptFileDrops());
    EXPECT_FALSE(form->CellGrid2().AcceptFileDrops());

    auto* combo = Control<QComboBox>("ComboBox1");
    ASSERT_EQ(combo->count(), 2);
    // The entries are compared with the layout constants and not with literals, so a constant
    // changed without the selector shows up here.
    EXPECT_EQ(combo->itemText(0).toStdU16String(), LayoutPadExpertY);
    EXPECT_EQ(combo->itemText(1).toStdU16String(), LayoutPadExpertX);
    EXPECT_EQ(combo->currentIndex(), 0);
    EXPECT_TRUE(combo->isEditable());

    auto* menu = Control<QMenu>("PopupMenu1");
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions().constFirst()->objectName(), QStringLiteral("N3"));
    EXPECT_EQ(menu->actions().constFirst()->text(), QStringLiteral("Вмъкни долу с копиране"));
    // With this policy Qt emits a signal for a menu request instead of opening a menu itself,
    // which lets the window show PopupMenu1.
    EXPECT_EQ(form->CellGrid2().contextMenuPolicy(), Qt::CustomContextMenu);
    for (const char* name : {"GridReplaceDialog1", "GridReplaceDialog2", "GridReplaceDialog3"})
        EXPECT_NE(form->findChild<TGridReplaceDialog*>(QString::fromLatin1(name)), nullptr) << name;

    for (const TFileDialog* d : {&form->OpenDialog1, &form->SaveDialog3}) {
        EXPECT_EQ(d->Filter, QStringLiteral("xls|*.xls"));
        EXPECT_EQ(d->DefaultExt, QStringLiteral("xls"));
    }
    EXPECT_EQ(form->OpenDialog1.Kind, TFileDialog::TKind::Open);
    EXPECT_FALSE(form->OpenDialog1.OverwritePrompt);
    EXPECT_EQ(form->SaveDialog3.Kind, TFileDialog::TKind::Save);
    // Saving asks before it replaces a file; opening, checked above, has no such question.
    EXPECT_TRUE(form->SaveDialog3.OverwritePrompt);
    EXPECT_TRUE(form->SaveDialog3.PathMustExist);
    EXPECT_TRUE(form->SaveDialog3.HideReadOnly);
    EXPECT_EQ(NameFilters(form->SaveDialog3.Filter), QStringList{QStringLiteral("xls (*.xls)")});
}

TEST_F(FormTest, ButtonsHaveKeyboardShortcuts) {
    Output().SetCells(0, 3, u"first");
    // The current row is 3, so Insert Below puts the new row at 4 and makes it current. The
    // copying insertion then starts from 4 and ends on 5, while the row count goes from 200 to 201
    // and 202.
    Output().SetCurrentCell(1, 3);
    // Qt matches a window shortcut only while its window is active.
    form->activateWindow();
    QTest::keyClick(form.get(), Qt::Key_N, Qt::ControlModifier);  // Insert Below
    EXPECT_TRUE(QTest::qWaitFor([&] { return Output().RowCount() == 201; }));
    EXPECT_EQ(Output().RowEx(), 4);
    QTest::keyClick(form.get(), Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);  // insert below with copying
    EXPECT_TRUE(QTest::qWaitFor([&] { return Output().RowCount() == 202; }));
    EXPECT_EQ(Output().RowEx(), 5);
    std::set<QKeySequence> shortcuts;
    // Direct children alone are searched, so buttons inside other widgets do not count.
    for (QPushButton* b : form->findChildren<QPushButton*>(Qt::FindDirectChildrenOnly)) {
        EXPECT_FALSE(b->shortcut().isEmpty()) << b->objectName().toStdString();
        // insert reports false in second when the set already holds the key sequence, which is how
        // a shortcut shared by two buttons is found.
        EXPECT_TRUE(shortcuts.insert(b->shortcut()).second) << "shared shortcut " << b->shortcut().toString().toStdString();
    }
}

// The whole window drawn into a picture: every control sits where the
// description puts it and its caption is drawn there.
TEST_F(FormTest, RendersTheWholeWindowWithItsCaptions) {
    // A cell in each table gives the picture some content; the grids have no caption, so the loop
    // below does not compare them.
    Input().SetCells(0, 0, u"Опора");
    Output().SetCells(1, 3, u"12.5");
    const QImage window = form->grab().toImage();
    // On a screen with scaling the picture has more pixels than the window has units, so the
    // expected size is multiplied by the ratio.
    EXPECT_EQ(window.size(), QSize(1123, 624) * window.devicePixelRatio());
    const QString file = QDir::current().absoluteFilePath(QStringLiteral("window.png"));
    EXPECT_TRUE(window.save(file));
    // If the variable is set, the picture is also saved under the path it names; the result of
    // that second save is not checked.
    const QByteArray copy = qgetenv("TOWER2PAD_WINDOW_PNG");
    if (!copy.isEmpty()) window.save(QString::fromLocal8Bit(copy));

    for (const TControl& c : Controls) {
        if (c.Caption.isEmpty()) continue;
        QWidget* w = Control(c.Name);
        // Where controls overlap (BitBtn2 and BitBtn11 share a pixel row), either may show.
        QRegion visible(w->geometry());
        // The areas of the other visible children are cut away, so that just the pixels belonging
        // to this control alone are compared. BitBtn2 covers rows 188 to 208 and BitBtn11 starts
        // at 208, so row 208 is left out for both. Children that are windows of their own, such as
        // dialogs, are skipped because their geometry is in screen coordinates.
        for (QWidget* other : form->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (other != w && other->isVisible() && !other->isWindow()) visible -= other->geometry();
        // The control is drawn once more by itself, as the reference, in the pixel format of the
        // window's picture. Its origin is its own corner: window pixel (1010, 100) is pixel (9, 5)
        // of BitBtn4, which stands at (1001, 95).
        const QImage own = w->grab().toImage().convertToFormat(window.format());
        int differing = 0;
        for (const QRect& part : visible)
            for (int y = part.top(); y <= part.bottom(); ++y)
                for (int x = part.left(); x <= part.right(); ++x)
                    if (window.pixel(x, y) != own.pixel(x - w->x(), y - w->y())) ++differing;
        EXPECT_EQ(differing, 0) << c.Name << " is not drawn where it stands";
        // A control that drew no text would look the same in both pictures and pass the comparison
        // above, so the strokes are counted as well.
        EXPECT_GT(DarkPixels(own), 20) << c.Name << " shows no caption";
    }
}

TEST(SplashScreen, IsWhiteFiveHundredFiftyWideAndClosesItselfAfterASecond) {
    const QPixmap picture = SplashPicture();
    EXPECT_EQ(picture.width(), 550);
    // A pixel near the corner stands for the background.
    EXPECT_EQ(picture.toImage().pixelColor(2, 2), QColor(Qt::white));
    TSplashScreen splash;
    QElapsedTimer clock;
    // The clock starts before the splash screen does, so the time measured cannot be shorter than
    // the time it was shown.
    clock.start();
    splash.Start();
    EXPECT_TRUE(splash.isVisible());
    EXPECT_EQ(splash.width(), 550);
    QTest::qWait(500);
    // Halfway through the second it still has to be there; after that, up to 3 seconds are allowed
    // for it to go, so a slow machine does not fail the test.
    EXPECT_TRUE(splash.isVisible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !splash.isVisible(); }, 3000));
    EXPECT_GE(clock.elapsed(), 1000);
}

TEST(SplashScreen, ComesWithTheWindowAndOutlivesItsShowing) {
    // The fakes are declared before the window and so are destroyed after it.
    TFakeDialogs dialogs;
    TFakeWorkbookIO workbooks;
    TForm1 form({.Dialogs = dialogs, .Workbooks = workbooks, .ShowSplash = true});
    // Counts the visible splash screens among the application's top-level widgets, since the test
    // has no pointer to the one the window creates.
    const auto splashes = [] {
        int visible = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<TSplashScreen*>(w) && w->isVisible()) ++visible;
        return visible;
    };
    // Creating the window is enough to bring up the splash screen; show has not been called yet.
    EXPECT_EQ(splashes(), 1);
    form.show();
    EXPECT_EQ(splashes(), 1);  // showing the window does not close it
    EXPECT_TRUE(QTest::qWaitFor([&] { return splashes() == 0; }, 3000));
}
