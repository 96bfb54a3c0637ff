// Cell notes and the text of their comment boxes: NOTE records as files
// store them (cell, object id of the box, author) and as the engine makes
// them, the link between a note and its box, and the TXO text of a box read
// over several CONTINUE records and written back.
#include "DrawingTestSupport.h"
#include "zozUXlsNotes.h"

namespace zoz::drawingtest {
namespace {

constexpr uint16_t kNote = 0x001C;

// A NOTE record read from its bytes through the workbook's record factory.
std::unique_ptr<TNoteRecord> ReadNote(const Bytes& data) {
    TRecordStream stream(Cat({Rec(kNote, data), Eof()}));
    std::unique_ptr<TBaseRecord> record = stream.Next();
    EXPECT_NE(dynamic_cast<TNoteRecord*>(record.get()), nullptr) << "NOTE is read as a TNoteRecord";
    return RecordAs<TNoteRecord>(record);
}

// The author as a NOTE stores it: a 16-bit count, the option byte (1 for
// UTF-16), the characters.
Bytes Author(const std::u16string& name, bool wide) {
    Bytes out = Cat({W({static_cast<uint16_t>(name.size())}), Bytes{static_cast<uint8_t>(wide ? 1 : 0)}});
    for (char16_t c : name) {
        out.push_back(static_cast<uint8_t>(c));
        if (wide) out.push_back(static_cast<uint8_t>(c >> 8));
    }
    return out;
}

TEST(NoteRecords, CellObjectIdAndAuthorAreReadAsTheFileStoresThem) {
    struct TCase {
        const char* What;
        Bytes Data;
        uint16_t Row, Col, ObjId;
        std::u16string Author;
    };
    const TCase cases[] = {
        // row 1, column 0, shown (options 2), box 1, "Engineer" in 8-bit
        // characters and a padding byte, as LibreOffice writes it
        {"8-bit author", Cat({W({1, 0, 2, 1}), Author(u"Engineer", false), Bytes{0}}), 1, 0, 1, u"Engineer"},
        {"UTF-16 author", Cat({W({12, 3, 0, 7}), Author(u"Инж", true)}), 12, 3, 7, u"Инж"},
        // no author, as the engine writes a new note
        {"no author", W({65535, 255, 0, 0xFFFF, 0, 0}), 65535, 255, 0xFFFF, u""},
    };
    for (const TCase& c : cases) {
        const std::unique_ptr<TNoteRecord> note = ReadNote(c.Data);
        EXPECT_EQ(note->Row(), c.Row) << c.What;
        EXPECT_EQ(note->Column(), c.Col) << c.What;
        EXPECT_EQ(note->ObjId(), c.ObjId) << c.What;
        EXPECT_EQ(note->Author(), c.Author) << c.What;
        EXPECT_EQ(note->GetText(), u"") << c.What << ": no box linked";
    }
}

TEST(NoteRecords, ShortNotesHaveNoBoxOrAuthorAndTooShortOnesAreRefused) {
    const std::unique_ptr<TNoteRecord> cellOnly = ReadNote(W({4, 2}));
    EXPECT_EQ(cellOnly->ObjId(), 0) << "names no box";
    EXPECT_EQ(FailureOf([&] { cellOnly->Author(); }), "Error reading record");
    // An author count past the record's end.
    const std::unique_ptr<TNoteRecord> cut = ReadNote(Cat({W({4, 2, 0, 1, 9}), Bytes{0, 'E'}}));
    EXPECT_EQ(FailureOf([&] { cut->Author(); }), "Error reading record");
    EXPECT_EQ(FailureOf([] { ReadNote(Bytes{4, 0, 2}); }), "Record with ID 0x1C is invalid");
}

TImageProperties BoxAt(int32_t col1, int32_t row1, int32_t col2, int32_t row2) {
    return PlacedAt(col1, row1, col2, row2, 229, 34, 512, 170);
}

TEST(NoteRecords, ANewNoteNamesItsCellAndTheObjectIdOfItsNewBox) {
    TDrawingBook book;
    const std::unique_ptr<TNoteRecord> first =
        TNoteRecord::CreateFromData(4, 2, BoxAt(3, 3, 5, 8), book.Drawing, u"Hello");
    EXPECT_EQ(Bytes(first->Data().begin(), first->Data().end()), W({4, 2, 0, 1, 0, 0}))
        << "row, column, options, box 1, empty author";
    EXPECT_EQ(first->Dwg, book.Drawing.FindObjId(1));
    EXPECT_EQ(first->GetText(), u"Hello");
    EXPECT_EQ(first->Author(), u"");
    const TClientAnchor anchor = first->Dwg->Shape()->ClientAnchor->Anchor();
    EXPECT_EQ((std::vector<int>{anchor.Flag, anchor.Col1, anchor.Dx1, anchor.Row1, anchor.Dy1, anchor.Col2, anchor.Dx2,
                                anchor.Row2, anchor.Dy2}),
              (std::vector<int>{3, 3, 229, 3, 34, 5, 512, 8, 170}));

    const std::unique_ptr<TNoteRecord> second =
        TNoteRecord::CreateFromData(0, 0, BoxAt(1, 0, 2, 4), book.Drawing, u"Опора");
    EXPECT_EQ(second->ObjId(), 2);
    EXPECT_EQ(second->GetText(), u"Опора");
    second->SetText(u"replaced");
    EXPECT_EQ(second->GetText(), u"replaced");
    EXPECT_EQ(first->GetText(), u"Hello");

    // A note loaded from a file is linked to its box by the object id; one
    // whose id names no object (or a box without text) has no text.
    std::unique_ptr<TNoteRecord> loaded = ReadNote(W({9, 9, 0, 2, 0, 0}));
    loaded->FixDwgIds(book.Drawing);
    EXPECT_EQ(loaded->Dwg, second->Dwg);
    EXPECT_EQ(loaded->GetText(), u"replaced");
    std::unique_ptr<TNoteRecord> lost = ReadNote(W({9, 9, 0, 3, 0, 0}));
    lost->FixDwgIds(book.Drawing);
    EXPECT_EQ(lost->Dwg, nullptr);
    lost->SetText(u"nowhere");
    EXPECT_EQ(lost->GetText(), u"");
}

TEST(NoteRecords, ANoteOutsideTheSheetOrWithATooLongTextIsRefusedBeforeAnythingIsMade) {
    struct TCase {
        int32_t Row, Col;
        size_t TextLength;
        const char* Message;
    };
    const TCase cases[] = {
        {65536, 0, 5, "The index \"65536\" of the property \"Row\" is not in the range 0-65535"},
        {-1, 0, 5, "The index \"-1\" of the property \"Row\" is not in the range 0-65535"},
        {0, 256, 5, "The index \"256\" of the property \"Column\" is not in the range 0-255"},
        {0, -1, 5, "The index \"-1\" of the property \"Column\" is not in the range 0-255"},
        {0, 0, 65536, "Invalid String record"},
    };
    for (const TCase& c : cases) {
        TDrawingBook book;
        const std::u16string text(c.TextLength, u'x');
        EXPECT_EQ(FailureOf([&] { TNoteRecord::CreateFromData(c.Row, c.Col, BoxAt(0, 0, 1, 1), book.Drawing, text); }),
                  c.Message);
        EXPECT_TRUE(book.Drawing.IsEmpty()) << c.Message;
        EXPECT_TRUE(book.Globals.DrawingGroup().IsEmpty()) << c.Message;
    }
    TDrawingBook book;
    const std::u16string longest(65535, u'y');
    EXPECT_EQ(TNoteRecord::CreateFromData(65535, 255, BoxAt(0, 0, 1, 1), book.Drawing, longest)->GetText(), longest);
}

// A sheet's drawing of one comment box (object 1) whose TXO holds the text
// "Line one" in 8-bit characters, a line feed and "Опора" in UTF-16 in two
// CONTINUE records, then its formatting runs, as Excel stores a text that
// changes its character width.
Bytes CommentDrawing() {
    const Bytes tree = Box(0xF002, {Dg(1, 2, 1025),
                                    Box(0xF003, {PatriarchShape(1024),
                                                 Box(0xF004, {Sp(0x0CA2, 1025, 0x0A00),
                                                              Esc(0x0013, 0xF00B, Cat({W({0x0080}), D(0)})),
                                                              Anchor({3, 2, 0, 0, 0, 4, 0, 3, 0}), ClientData(),
                                                              ClientTextBox()})})});
    const size_t cut = tree.size() - ClientTextBox().size();
    const Bytes first(tree.begin(), tree.begin() + static_cast<std::ptrdiff_t>(cut));
    const Bytes second(tree.begin() + static_cast<std::ptrdiff_t>(cut), tree.end());
    const std::string narrow = "Line one\n";
    Bytes chars8{0};
    chars8.insert(chars8.end(), narrow.begin(), narrow.end());
    Bytes chars16{1};
    for (char16_t c : std::u16string(u"Опора")) chars16 = Cat({chars16, W({static_cast<uint16_t>(c)})});
    const uint16_t count = static_cast<uint16_t>(narrow.size() + 5);
    // Runs: from character 0 font 1, from character 9 font 5, the end.
    const Bytes runs = Cat({W({0, 1, 0, 0}), W({9, 5, 0, 0}), W({count, 0, 0, 0})});
    return Cat({Rec(kMsoDrawing, first), NoteObj(1), Rec(kMsoDrawing, second),
                Rec(kTxo, Cat({W({0x0212}), Bytes(8, 0), W({count, static_cast<uint16_t>(runs.size()), 0, 0})})),
                Rec(kContinue, chars8), Rec(kContinue, chars16), Rec(kContinue, runs)});
}

TEST(CommentText, ATextOverSeveralContinueRecordsIsReadWholeAndWrittenBackAsRead) {
    TDrawingBook book;
    const Bytes read = CommentDrawing();
    EXPECT_EQ(book.LoadDrawing(read), 0x000A) << "the TXO takes its three CONTINUE records";
    TTXO* text = TDrawing::TextBoxOf(*book.Drawing.FindObjId(1));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->Value(), u"Line one\nОпора") << "runs dropped";
    EXPECT_EQ(Saved(book.Drawing), read);
}

TEST(CommentText, ARewrittenTextHasOneTextRecordAndTwoPlainRuns) {
    struct TCase {
        std::u16string Text;
        uint8_t Option;
        size_t CharSize;
    };
    const TCase cases[] = {{u"Hello", 0, 1}, {u"Line one\nLine two", 0, 1}, {u"ü is 8-bit", 0, 1},
                           {u"Опора", 1, 2}, {u"a€b", 1, 2}};
    for (const TCase& c : cases) {
        const std::string what = ToUtf8(c.Text);
        TDrawingBook book;
        book.LoadDrawing(CommentDrawing());
        TTXO* text = TDrawing::TextBoxOf(*book.Drawing.FindObjId(1));
        text->SetValue(c.Text);
        const std::vector<TRawRecord> records = Split(Saved(book.Drawing));
        ASSERT_EQ(records.size(), 6u) << what;
        const TRawRecord& txo = records[3];
        ASSERT_EQ(txo.Id, kTxo) << what;
        EXPECT_EQ(txo.Data.size(), 18u) << what;
        EXPECT_EQ(GetWord(txo.Data, 0), 0x0212) << what << ": options kept";
        EXPECT_EQ(GetWord(txo.Data, 10), c.Text.size()) << what;
        EXPECT_EQ(GetWord(txo.Data, 12), 16) << what;
        ASSERT_EQ(records[4].Id, kContinue) << what;
        EXPECT_EQ(records[4].Data.size(), 1 + c.Text.size() * c.CharSize) << what;
        EXPECT_EQ(records[4].Data[0], c.Option) << what;
        Bytes runs(16, 0);
        runs[8] = static_cast<uint8_t>(c.Text.size());
        EXPECT_EQ(records[5].Data, runs) << what;

        TDrawingBook reread;
        reread.LoadDrawing(Saved(book.Drawing));
        EXPECT_EQ(TDrawing::TextBoxOf(*reread.Drawing.FindObjId(1))->Value(), c.Text) << what;
    }

    TDrawingBook book;
    book.LoadDrawing(CommentDrawing());
    TDrawing::TextBoxOf(*book.Drawing.FindObjId(1))->SetValue(u"");
    const std::vector<TRawRecord> records = Split(Saved(book.Drawing));
    ASSERT_EQ(records.size(), 4u) << "an empty text has no CONTINUE records";
    EXPECT_EQ(GetWord(records[3].Data, 10), 0);
    EXPECT_EQ(GetWord(records[3].Data, 12), 0);
    TTXO* text = TDrawing::TextBoxOf(*book.Drawing.FindObjId(1));
    EXPECT_EQ(FailureOf([&] { text->SetValue(std::u16string(65536, u'x')); }), "Invalid String record");
    EXPECT_EQ(text->Value(), u"") << "the text kept";
}

}  // namespace
}  // namespace zoz::drawingtest
