/*
 * Checks the paint recording and when WM_PAINT is delivered. Drawing through a window's DC is kept
 * as a list of CDrawOp entries that GetPaintRecord returns. SamplePaintProc draws lines under
 * several raster ops, a system-colour fill, a focus rectangle, a picture and text. PaintTest
 * registers that class once, and CreateSample makes a visible 100 by 50 child of it. Tests
 * invalidate and pump, then read the order of painted windows through Trace or inspect the
 * recorded operations. They cover erasing before drawing, offsets from the viewport origin, fixed
 * text metrics, shared font descriptions, WM_SETREDRAW, hidden windows and, in AddressSanitizer
 * builds, whether invalidating allocates.
 */
#include "UiTestSupport.h"

#include "platform/ui/PaintRecord.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Picture.h"
#include "platform/ui/SystemColors.h"
#include "testsupport/platform/AddressSanitizer.h"

#include <memory>
#include <string>
#include <vector>

using namespace uitest;
using plat::CDrawOp;
using plat::EDrawOp;

namespace {

// A window class that paints a little of everything the recording knows.
LRESULT SamplePaintProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Every message is logged before anything else, so Trace can see both WM_PAINT and the
    // WM_ERASEBKGND sent from inside BeginPaint.
    Log().push_back(LoggedMessage{hwnd, message, wParam, lParam});
    if (message != WM_PAINT)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    PAINTSTRUCT paint;
    HDC hdc = BeginPaint(hwnd, &paint);
    // Four edges follow: the left edge drawn upward, then the top edge in the default mode, the
    // right edge with R2_MERGEPEN and the bottom edge with R2_MASKPEN, giving the raster ops the
    // recording test expects in that order.
    HPEN shadow = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
    HGDIOBJ oldPen = SelectObject(hdc, shadow);
    MoveToEx(hdc, 0, 49, nullptr);
    LineTo(hdc, 0, 0);
    LineTo(hdc, 99, 0);
    SetROP2(hdc, R2_MERGEPEN);
    LineTo(hdc, 99, 49);
    SetROP2(hdc, R2_MASKPEN);
    LineTo(hdc, 0, 49);
    // Restoring R2_COPYPEN keeps the modes of the last two lines from applying to later drawing on
    // this DC.
    SetROP2(hdc, R2_COPYPEN);
    // The old pen goes back into the DC before the shadow pen is deleted.
    SelectObject(hdc, oldPen);
    DeleteObject(shadow);

    const RECT box{2, 2, 20, 12};
    FillRect(hdc, &box, GetSysColorBrush(COLOR_ACTIVECAPTION));
    const RECT focus{30, 2, 60, 15};
    DrawFocusRect(hdc, &focus);

    // A 4 by 4 picture with an opaque black centre; its corner pixel stays transparent, and drawn
    // at (70, 2) it is recorded as (70, 2, 74, 6).
    auto glyph = std::make_shared<plat::CPicture>(4, 4);
    glyph->Fill(1, 1, 3, 3, plat::CPicture::Opaque(RGB(0, 0, 0)));
    plat::DrawPicture(hdc, 70, 2, 0, 0, glyph);

    // The transparent background mode is why the recorded text is not opaque.
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, GetSysColor(COLOR_BTNTEXT));
    TextOutW(hdc, 5, 20, u"Value", 5);
    EndPaint(hwnd, &paint);
    return 0;
}

} // namespace

class PaintTest : public UiTest {
protected:
    PaintTest()
    {
        // The static local runs the registration once per process, however many fixtures are made;
        // later fixtures only check the stored result.
        static const bool registered = [] {
            WNDCLASSEXW wc;
            wc.lpfnWndProc = &SamplePaintProc;
            // A brush value of a system colour index plus one names that colour, which is why the
            // erase is recorded with sysColor COLOR_BTNFACE.
            wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(COLOR_BTNFACE + 1));
            wc.lpszClassName = u"UiTestSamplePaint";
            return RegisterClassExW(&wc) != 0;
        }();
        EXPECT_TRUE(registered);
    }

    HWND CreateSample(HWND parent)
    {
        HWND hwnd = CreateWindowExW(0, u"UiTestSamplePaint", nullptr, WS_CHILD | WS_VISIBLE, 0, 0, 100, 50, parent,
                                    nullptr, nullptr, nullptr);
        // The name "sample" is the label that Trace entries use.
        Name(hwnd, "sample");
        return hwnd;
    }
};

TEST_F(PaintTest, AnInvalidatedWindowRepaintsWithEraseFirst)
{
    HWND top = Create("top", nullptr, {0, 0, 300, 200});
    HWND sample = CreateSample(top);
    Pump();
    Log().clear();

    const RECT area{10, 5, 30, 25};
    // The update rectangle is available at once, but no paint happens until the loop pumps.
    InvalidateRect(sample, &area, TRUE);
    RECT update;
    EXPECT_TRUE(GetUpdateRect(sample, &update, FALSE));
    EXPECT_EQ(update, area);
    EXPECT_TRUE(Trace({WM_PAINT, WM_ERASEBKGND}).empty()) << "painting waits for the loop";

    Pump();
    // WM_PAINT is logged before WM_ERASEBKGND because the erase is sent from inside BeginPaint,
    // after the procedure has logged the paint.
    EXPECT_EQ(Trace({WM_PAINT, WM_ERASEBKGND}),
              (std::vector<std::string>{"sample:WM_PAINT", "sample:WM_ERASEBKGND"}))
        << "BeginPaint erases before the window draws";
    auto record = plat::GetPaintRecord(sample);
    ASSERT_TRUE(record);
    EXPECT_TRUE(record->Erased());
    EXPECT_EQ(record->PaintRect(), area);
    ASSERT_FALSE(record->Ops().empty());
    const CDrawOp& erase = record->Ops().front();
    EXPECT_EQ(erase.kind, EDrawOp::Fill);
    EXPECT_EQ(erase.sysColor, COLOR_BTNFACE) << "the class background, a system colour";
    // Painting validated the window, so no update rectangle remains.
    EXPECT_FALSE(GetUpdateRect(sample, nullptr, FALSE));

    Log().clear();
    // Invalidating without erase gives only WM_PAINT, and the new record says it was not erased.
    InvalidateRect(sample, nullptr, FALSE);
    Pump();
    EXPECT_EQ(Trace({WM_PAINT, WM_ERASEBKGND}), std::vector<std::string>{"sample:WM_PAINT"}) << "no erase asked";
    EXPECT_FALSE(plat::GetPaintRecord(sample)->Erased());
}

TEST_F(PaintTest, TheRecordingHoldsLinesBoxesFocusRectanglesPicturesAndText)
{
    HWND top = Create("top", nullptr, {0, 0, 300, 200});
    HWND sample = CreateSample(top);
    Pump();
    auto record = plat::GetPaintRecord(sample);

    const auto lines = record->OfKind(EDrawOp::Line);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].from, (POINT{0, 49}));
    EXPECT_EQ(lines[0].to, (POINT{0, 0}));
    EXPECT_EQ(lines[0].color, plat::CSystemColors::Get(COLOR_BTNSHADOW));
    EXPECT_EQ(lines[1].rop2, R2_COPYPEN);
    EXPECT_EQ(lines[2].rop2, R2_MERGEPEN);
    EXPECT_EQ(lines[3].rop2, R2_MASKPEN);

    const auto fills = record->OfKind(EDrawOp::Fill);
    // Fill 0 is the class background erase and fill 1 the box; RGB(10, 36, 106) is the value
    // expected from the system colour table.
    ASSERT_EQ(fills.size(), 2u) << "the erase and the box";
    EXPECT_EQ(fills[1].rect, (RECT{2, 2, 20, 12}));
    EXPECT_EQ(fills[1].sysColor, COLOR_ACTIVECAPTION);
    EXPECT_EQ(fills[1].color, RGB(10, 36, 106));

    const auto focus = record->OfKind(EDrawOp::FocusRect);
    ASSERT_EQ(focus.size(), 1u);
    EXPECT_EQ(focus[0].rect, (RECT{30, 2, 60, 15}));

    const auto pictures = record->OfKind(EDrawOp::Picture);
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(pictures[0].rect, (RECT{70, 2, 74, 6}));
    EXPECT_EQ(pictures[0].picture->Pixel(0, 0), plat::CPicture::kTransparent);

    const auto texts = record->OfKind(EDrawOp::Text);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, u"Value");
    // The widths 8 + 6 + 3 + 6 + 6 sum to 29, so the right edge is at 34, and the height of 13
    // puts the bottom at 33.
    EXPECT_EQ(texts[0].rect, (RECT{5, 20, 5 + 8 + 6 + 3 + 6 + 6, 33})) << "fixed metrics: V 8, a 6, l 3, u 6, e 6; 13 high";
    EXPECT_FALSE(texts[0].opaque);
    EXPECT_EQ(texts[0].Font().face, u"MS Sans Serif");
}

TEST_F(PaintTest, TextsInOneFontShareOneDescriptionAndOtherOperationsCarryNone)
{
    HWND top = Create("top", nullptr, {0, 0, 300, 200});
    HWND sample = CreateSample(top);
    Pump();
    HDC hdc = GetDC(sample);
    // Drawing through GetDC after the paint adds to the same record.
    TextOutW(hdc, 5, 40, u"Again", 5);
    // Every other field of the font is zero; only the weight marks it bold.
    LOGFONTW bold{};
    bold.lfWeight = FW_BOLD;
    HFONT boldFont = CreateFontIndirectW(&bold);
    HGDIOBJ previous = SelectObject(hdc, boldFont);
    TextOutW(hdc, 5, 60, u"Bold", 4);
    SelectObject(hdc, previous);
    DeleteObject(boldFont);
    ReleaseDC(sample, hdc);

    const auto texts = plat::GetPaintRecord(sample)->OfKind(EDrawOp::Text);
    ASSERT_EQ(texts.size(), 3u) << "the painted text and the two drawn after";
    ASSERT_TRUE(texts[0].font) << "a text keeps its font";
    // Texts in the same font point to one shared description.
    EXPECT_EQ(texts[0].font.get(), texts[1].font.get()) << "the default font, drawn in the paint and after it";
    EXPECT_NE(texts[2].font.get(), texts[0].font.get()) << "another font";
    EXPECT_TRUE(texts[2].Font().Bold()) << "the bold font";
    EXPECT_FALSE(texts[0].Font().Bold()) << "the default font";

    const auto fills = plat::GetPaintRecord(sample)->OfKind(EDrawOp::Fill);
    ASSERT_FALSE(fills.empty());
    // Operations other than text keep no font, and Font() then answers a default CFontSpec.
    EXPECT_FALSE(fills[0].font) << "a fill keeps no font";
    EXPECT_EQ(fills[0].Font(), plat::CFontSpec{}) << "and answers the default";
}

TEST(SharedFontSpec, KeepsABoundedNumberOfFontsAndAnswersEveryFontAsAsked)
{
    const plat::CFontSpec first{u"Shared bound", 1.0f};
    // SharedFontSpec returns a shared copy of an equal description it has kept, and keeps only a
    // bounded number of them.
    const auto kept = plat::SharedFontSpec(first);
    EXPECT_EQ(plat::SharedFontSpec(first).get(), kept.get()) << "a font asked again is the copy kept";

    std::weak_ptr<const plat::CFontSpec> beyondTheBound;
    for (int size = 2; size < 2000; ++size) {
        const plat::CFontSpec spec{u"Shared bound", static_cast<float>(size)};
        const auto font = plat::SharedFontSpec(spec);
        ASSERT_EQ(*font, spec) << "every font answers as asked, size " << size;
        // Once this iteration's font handle is gone, the weak pointer expires unless the table
        // kept a copy.
        beyondTheBound = font;
    }
    EXPECT_TRUE(beyondTheBound.expired()) << "fonts past the bound are not kept by the table";
    EXPECT_EQ(plat::SharedFontSpec(first).get(), kept.get()) << "fonts kept before the bound stay shared";
}

TEST_F(PaintTest, APaintedRecordKeepsNoRoomBeyondItsOperations)
{
    HWND top = Create("top", nullptr, {0, 0, 300, 200});
    HWND sample = CreateSample(top);
    Pump();
    const auto record = plat::GetPaintRecord(sample);
    ASSERT_TRUE(record);
    // Capacity equal to size shows that the record releases its spare room once painted.
    EXPECT_EQ(record->Ops().capacity(), record->Ops().size()) << "a page keeps one record per window";
}

TEST_F(PaintTest, DrawingOutsideThePaintCycleAddsToTheRecording)
{
    HWND top = Create("top", nullptr, {0, 0, 300, 200});
    HWND sample = CreateSample(top);
    Pump();
    const std::size_t painted = plat::GetPaintRecord(sample)->Ops().size();
    HDC hdc = GetDC(sample);
    const RECT focus{1, 1, 10, 10};
    // Each call is recorded, so drawing the same focus rectangle twice adds two operations.
    DrawFocusRect(hdc, &focus);
    DrawFocusRect(hdc, &focus);
    ReleaseDC(sample, hdc);
    EXPECT_EQ(plat::GetPaintRecord(sample)->Ops().size(), painted + 2);
}

TEST_F(PaintTest, TheViewportOriginMovesEveryDrawingUntilSetBack)
{
    HWND top = Create("top", nullptr, {0, 0, 300, 200});
    HWND sample = CreateSample(top);
    Pump();
    const std::size_t painted = plat::GetPaintRecord(sample)->Ops().size();
    HDC hdc = GetDC(sample);
    POINT previous{-1, -1};
    // The origin moves to (30, 20), and previous receives the old origin (0, 0).
    ASSERT_TRUE(SetViewportOrgEx(hdc, 30, 20, &previous));
    EXPECT_EQ(previous.x, 0);
    EXPECT_EQ(previous.y, 0);
    const RECT box{1, 2, 11, 12};
    FillRect(hdc, &box, GetSysColorBrush(COLOR_WINDOW));
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(1, 2, 3));
    HGDIOBJ oldPen = SelectObject(hdc, pen);
    MoveToEx(hdc, 0, 0, nullptr);
    LineTo(hdc, 5, 0);
    TextOutW(hdc, 4, 6, u"x", 1);
    // Setting the origin back makes the fourth operation land at the box's own coordinates.
    SetViewportOrgEx(hdc, previous.x, previous.y, nullptr);
    FillRect(hdc, &box, GetSysColorBrush(COLOR_WINDOW));
    SelectObject(hdc, oldPen);
    DeleteObject(pen);
    POINT origin{-1, -1};
    EXPECT_TRUE(GetViewportOrgEx(hdc, &origin));
    EXPECT_EQ(origin.x, 0);
    ReleaseDC(sample, hdc);

    const auto& ops = plat::GetPaintRecord(sample)->Ops();
    ASSERT_EQ(ops.size(), painted + 4);
    // The box (1, 2, 11, 12) shifted by (30, 20) gives (31, 22, 41, 32); the line (0, 0) to (5, 0)
    // gives x 30 to 35 at y 20; the text at (4, 6) starts at (34, 26).
    EXPECT_EQ(ops[painted].rect, (RECT{31, 22, 41, 32})) << "the fill";
    EXPECT_EQ(ops[painted + 1].from.x, 30) << "the line";
    EXPECT_EQ(ops[painted + 1].to.x, 35);
    EXPECT_EQ(ops[painted + 1].to.y, 20);
    EXPECT_EQ(ops[painted + 2].rect.left, 34) << "the text";
    EXPECT_EQ(ops[painted + 2].rect.top, 26);
    EXPECT_EQ(ops[painted + 3].rect, box) << "the origin set back";
}

TEST_F(PaintTest, ParentsPaintBeforeChildrenAndHiddenWindowsWait)
{
    HWND top = Create("top", nullptr, {0, 0, 300, 200});
    HWND panel = Create("panel", top, {0, 0, 200, 100});
    HWND row = Create("row", panel, {10, 10, 100, 30});
    Pump();
    Log().clear();
    // Without WS_CLIPCHILDREN, invalidating top also repaints its children, parents before
    // children.
    InvalidateRect(top, nullptr, TRUE);
    Pump();
    EXPECT_EQ(Trace({WM_PAINT}), (std::vector<std::string>{"top:WM_PAINT", "panel:WM_PAINT", "row:WM_PAINT"}))
        << "without WS_CLIPCHILDREN the children are repainted too";

    // With WS_CLIPCHILDREN on top and the row hidden, invalidating both repaints only top, and the
    // hidden row keeps its update waiting.
    SetWindowLongW(top, GWL_STYLE, GetWindowLongW(top, GWL_STYLE) | static_cast<LONG>(WS_CLIPCHILDREN));
    ShowWindow(row, SW_HIDE);
    Pump();
    Log().clear();
    InvalidateRect(row, nullptr, TRUE);
    InvalidateRect(top, nullptr, TRUE);
    Pump();
    EXPECT_EQ(Trace({WM_PAINT}), std::vector<std::string>{"top:WM_PAINT"});
    Log().clear();
    ShowWindow(row, SW_SHOW);
    // UpdateWindow paints the waiting row without a pump.
    UpdateWindow(row);
    EXPECT_EQ(Trace({WM_PAINT}), std::vector<std::string>{"row:WM_PAINT"}) << "UpdateWindow paints at once";
}

TEST_F(PaintTest, TextAlignmentAndDrawTextUseTheMetrics)
{
    HWND top = Create("top", nullptr, {0, 0, 300, 200});
    HDC hdc = GetDC(top);
    SIZE size;
    // With "a" 6 wide in the fixed metrics, the 9 measured leaves 3 for the bar.
    GetTextExtentPoint32W(hdc, u"a|", 2, &size);
    EXPECT_EQ(size, (SIZE{9, 13}));
    RECT rect{0, 0, 100, 40};
    // "&File" is drawn as "File", 20 wide, so it is centred in 100 at 40 to 60; the height is 13,
    // and (40 - 13) / 2 = 13 places it at 13 to 26.
    EXPECT_EQ(DrawTextW(hdc, u"&File", -1, &rect, DT_SINGLELINE | DT_CENTER | DT_VCENTER), 13);
    RECT measured{0, 0, 0, 0};
    // DT_CALCRECT only measures: two lines of 12 by 13 give 12 by 26, and nothing is added to the
    // record, so two texts remain.
    DrawTextW(hdc, u"ab\ncd", -1, &measured, DT_CALCRECT);
    EXPECT_EQ(measured, (RECT{0, 0, 12, 26}));
    // With right and baseline alignment at (50, 50), the 6-wide "x" spans 44 to 50, and its top is
    // 10 above the baseline at 40.
    SetTextAlign(hdc, TA_RIGHT | TA_BASELINE);
    TextOutW(hdc, 50, 50, u"x", 1);
    ReleaseDC(top, hdc);

    const auto texts = plat::GetPaintRecord(top)->OfKind(EDrawOp::Text);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, u"File") << "the mnemonic mark is not shown";
    EXPECT_EQ(texts[0].rect, (RECT{40, 13, 60, 26}));
    EXPECT_TRUE(texts[0].clipped);
    EXPECT_EQ(texts[1].rect, (RECT{44, 40, 50, 53}));
}

TEST_F(PaintTest, SetRedrawHoldsPaintingBackAndRepaintsEverythingWhenOn)
{
    HWND top = Create("top", nullptr, {0, 0, 300, 200});
    HWND sample = CreateSample(top);
    Pump();
    Log().clear();

    // WM_SETREDRAW FALSE on top holds back painting of top and its child, even through
    // UpdateWindow, while the update region stays.
    SendMessageW(top, WM_SETREDRAW, FALSE, 0);
    InvalidateRect(sample, nullptr, TRUE);
    Pump();
    UpdateWindow(top);
    EXPECT_TRUE(Trace({WM_PAINT}).empty()) << "neither the window nor its children paint";
    EXPECT_TRUE(GetUpdateRect(sample, nullptr, FALSE)) << "the update waits";

    // Turning redraw back on repaints top and its children at the next pump.
    SendMessageW(top, WM_SETREDRAW, TRUE, 0);
    Pump();
    EXPECT_EQ(Trace({WM_PAINT}), (std::vector<std::string>{"top:WM_PAINT", "sample:WM_PAINT"}))
        << "turned on again, the window and its children repaint";
}

TEST_F(PaintTest, APassPaintsOnlyTheChangedRowsInTheirOrderAndKeepsHiddenOnesWaiting)
{
    // Twenty rows of 20 pixels are stacked inside a clipping panel.
    HWND top = Create("top", nullptr, {0, 0, 300, 400}, WS_CLIPCHILDREN);
    HWND panel = Create("panel", top, {0, 0, 300, 400}, WS_CLIPCHILDREN);
    std::vector<HWND> rows;
    for (int index = 0; index < 20; ++index)
        rows.push_back(Create("row" + std::to_string(index), panel, {0, 20 * index, 300, 20 * index + 20}));
    Pump();
    Log().clear();

    InvalidateRect(rows[3], nullptr, TRUE);
    InvalidateRect(rows[15], nullptr, TRUE);
    Pump();
    EXPECT_EQ(Trace({WM_PAINT}), (std::vector<std::string>{"row15:WM_PAINT", "row3:WM_PAINT"}))
        << "two rows changed: the later made (lower in the z-order) first, as a walk of every window went";
    Log().clear();

    for (HWND row : rows)
        InvalidateRect(row, nullptr, TRUE);
    Pump();
    const std::vector<std::string> painted = Trace({WM_PAINT});
    ASSERT_EQ(painted.size(), rows.size()) << "every row changed";
    EXPECT_EQ(painted.front(), "row19:WM_PAINT") << "every row changed: the order";
    EXPECT_EQ(painted.back(), "row0:WM_PAINT") << "every row changed: the order";
    Log().clear();

    ShowWindow(rows[7], SW_HIDE);
    Pump();
    Log().clear();
    InvalidateRect(rows[7], nullptr, TRUE);
    Pump();
    Pump();
    EXPECT_TRUE(Trace({WM_PAINT}).empty()) << "a hidden row waits";
    // Setting WS_VISIBLE through the style alone is enough for the waiting row to paint at the
    // next pump.
    SetWindowLongW(rows[7], GWL_STYLE, GetWindowLongW(rows[7], GWL_STYLE) | static_cast<LONG>(WS_VISIBLE));
    Pump();
    EXPECT_EQ(Trace({WM_PAINT}), std::vector<std::string>{"row7:WM_PAINT"})
        << "shown by its style, the waiting row paints";
    Log().clear();

    // With the panel's redraw off, the invalidated row waits; moved to a new window that draws, it
    // paints after that window's own first paint.
    SendMessageW(panel, WM_SETREDRAW, FALSE, 0);
    InvalidateRect(rows[9], nullptr, TRUE);
    Pump();
    EXPECT_TRUE(Trace({WM_PAINT}).empty()) << "under a panel that does not draw, a row waits";
    HWND other = Create("other", top, {0, 0, 300, 400}, WS_CLIPCHILDREN);
    SetParent(rows[9], other);
    Pump();
    EXPECT_EQ(Trace({WM_PAINT}), (std::vector<std::string>{"other:WM_PAINT", "row9:WM_PAINT"}))
        << "moved to a window that draws, the row paints";
}

#ifdef DTM_TEST_ASAN
#include <sanitizer/allocator_interface.h>

#include <atomic>

namespace {

// Atomics let the hooks count allocations made on any thread while the test flips counting on and
// off.
std::atomic<bool> g_countingBlocks{false};
std::atomic<int> g_blocksTaken{0};

// Counts every allocation made while counting is on, whatever its size.
void CountBlock(const volatile void*, std::size_t)
{
    if (g_countingBlocks)
        ++g_blocksTaken;
}

// Frees are not counted; only blocks taken matter.
void IgnoreFree(const volatile void*) { }

// The blocks taken from the allocator while `run` runs.
template <typename Run>
int BlocksTakenBy(Run&& run)
{
    // The hooks are installed once per process, and the test treats a nonzero result as installed.
    static const bool installed = __sanitizer_install_malloc_and_free_hooks(&CountBlock, &IgnoreFree) != 0;
    EXPECT_TRUE(installed);
    g_blocksTaken = 0;
    g_countingBlocks = true;
    run();
    g_countingBlocks = false;
    return g_blocksTaken;
}

} // namespace

// Controls repaint themselves at every change, so invalidating one window
// must not build a list of windows to visit.
TEST_F(PaintTest, InvalidatingOneWindowTakesNoMemory)
{
    HWND top = Create("top", nullptr, {0, 0, 300, 200});
    HWND sample = CreateSample(top);
    Pump();
    const RECT area{10, 5, 30, 25};
    EXPECT_EQ(BlocksTakenBy([&] { InvalidateRect(sample, &area, TRUE); }), 0) << "InvalidateRect";
    EXPECT_EQ(BlocksTakenBy([&] { RedrawWindow(sample, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE); }), 0)
        << "RedrawWindow";
    RECT update;
    EXPECT_TRUE(GetUpdateRect(sample, &update, FALSE)) << "still invalidated";
    // A null window invalidates every top-level window and returns TRUE, while a handle that names
    // no window returns FALSE.
    EXPECT_EQ(InvalidateRect(nullptr, nullptr, FALSE), TRUE) << "every top-level window";
    EXPECT_EQ(InvalidateRect(reinterpret_cast<HWND>(0x7ffffff0), nullptr, FALSE), FALSE) << "no such window";
}
#endif
