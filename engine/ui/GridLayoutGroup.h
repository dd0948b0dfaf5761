#pragma once
// Children in a grid of equal cells, filled row by row (or column by column) from a corner.
// The column or row count is fixed by the constraint, or follows from the rectangle's width.
#include "engine/ui/LayoutGroup.h"

namespace engine {

class GridLayoutGroup : public LayoutGroup {
 public:
  enum class Corner { UpperLeft, UpperRight, LowerLeft, LowerRight };
  enum class Axis { Horizontal, Vertical };
  enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

  Vec2 cellSize{100, 100};
  Vec2 spacing{0, 0};
  Corner startCorner = Corner::UpperLeft;
  Axis startAxis = Axis::Horizontal;
  Constraint constraint = Constraint::Flexible;
  int constraintCount = 2;

  // Columns and rows the current children and rectangle give.
  void CellCounts(int childCount, int* columns, int* rows) const;

  float LayoutMinSize(int axis) const override;
  float LayoutPreferredSize(int axis) const override;

 protected:
  void Arrange(const std::vector<Node*>& children) override;

 private:
  int FlexibleColumns() const;
};

}  // namespace engine
