/*
 * Lays children out in equal cells and reports the sizes such a grid asks for. CellCounts turns a
 * child count into columns and rows, and both LayoutPreferredSize and Arrange go through it, so
 * measuring and placing follow one rule. In Flexible mode that rule reads the node's current size,
 * so a preferred size taken before a resize can differ from one taken after it.
 */
#include "engine/ui/GridLayoutGroup.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Node.h"

namespace engine {

namespace {
int CeilDiv(int a, int b) { return b > 0 ? (a + b - 1) / b : 0; }
}  // namespace

int GridLayoutGroup::FlexibleColumns() const {
  const float inner = node().Size().x - padding.Horizontal();
  const float step = cellSize.x + spacing.x;
  if (step <= 0) return 1;
  // A row of n cells has only n - 1 gaps, so one spacing is added before dividing: inner width
  // 320, cells of 100 and spacing 10 give 330 / 110 = 3. The 0.001 keeps an exact fit from
  // rounding down to one column fewer.
  return std::max(1, static_cast<int>(std::floor((inner + spacing.x + 0.001f) / step)));
}

void GridLayoutGroup::CellCounts(int n, int* columns, int* rows) const {
  const int count = std::max(1, constraintCount);
  int c = 1, r = 1;
  switch (constraint) {
    case Constraint::FixedColumnCount:
      c = count;
      r = std::max(1, CeilDiv(n, c));
      break;
    case Constraint::FixedRowCount:
      r = count;
      c = std::max(1, CeilDiv(n, r));
      break;
    case Constraint::Flexible:
      if (startAxis == Axis::Horizontal) {
        c = FlexibleColumns();
        r = std::max(1, CeilDiv(n, c));
      } else {
        const float inner = node().Size().y - padding.Vertical();
        const float step = cellSize.y + spacing.y;
        r = step > 0 ? std::max(1, static_cast<int>(std::floor((inner + spacing.y + 0.001f) / step))) : 1;
        c = std::max(1, CeilDiv(n, r));
      }
      break;
  }
  *columns = c;
  *rows = r;
}

float GridLayoutGroup::LayoutMinSize(int axis) const {
  const float cell = axis == 0 ? cellSize.x : cellSize.y;
  return cell + (axis == 0 ? padding.Horizontal() : padding.Vertical());
}

float GridLayoutGroup::LayoutPreferredSize(int axis) const {
  int c = 1, r = 1;
  CellCounts(static_cast<int>(LayoutChildren().size()), &c, &r);
  if (axis == 0) return padding.Horizontal() + c * cellSize.x + std::max(0, c - 1) * spacing.x;
  return padding.Vertical() + r * cellSize.y + std::max(0, r - 1) * spacing.y;
}

void GridLayoutGroup::Arrange(const std::vector<Node*>& children) {
  const int n = static_cast<int>(children.size());
  // CellCounts reports at least one column and row even for no children, so the empty case has to
  // stop here.
  if (n == 0) return;
  int c = 1, r = 1;
  CellCounts(n, &c, &r);
  const bool rowsFirst = startAxis == Axis::Horizontal;
  const int perLine = rowsFirst ? c : r;
  // The cells actually used, for alignment and for mirroring from the far corners.
  const int usedC = rowsFirst ? std::min(c, n) : CeilDiv(n, perLine);
  const int usedR = rowsFirst ? CeilDiv(n, perLine) : std::min(r, n);

  const Vec2 own = node().Size();
  const float needW = usedC * cellSize.x + (usedC - 1) * spacing.x;
  const float needH = usedR * cellSize.y + (usedR - 1) * spacing.y;
  const float startX = padding.left + (own.x - padding.Horizontal() - needW) * AnchorFraction(childAlignment, 0);
  const float startY = padding.top + (own.y - padding.Vertical() - needH) * AnchorFraction(childAlignment, 1);
  const bool fromRight = startCorner == Corner::UpperRight || startCorner == Corner::LowerRight;
  const bool fromBottom = startCorner == Corner::LowerLeft || startCorner == Corner::LowerRight;

  for (int i = 0; i < n; ++i) {
    int col = rowsFirst ? i % perLine : i / perLine;
    int row = rowsFirst ? i / perLine : i % perLine;
    // Mirrors within the used cells, not the full column count: two children in a three-column
    // grid swap columns 0 and 1, and the block stays where the alignment put it.
    if (fromRight) col = usedC - 1 - col;
    if (fromBottom) row = usedR - 1 - row;
    PlaceChild(*children[i], 0, startX + col * (cellSize.x + spacing.x), cellSize.x, true);
    PlaceChild(*children[i], 1, startY + row * (cellSize.y + spacing.y), cellSize.y, true);
  }
}

}  // namespace engine
