#include "raster/changed_rows.h"

namespace {

RowSpan wholeRows[kImageSize];

}  // namespace

const RowSpan* changedRowSpans() {
    for (RowSpan& span : wholeRows) span = RowSpan{0, kImageSize};
    return wholeRows;
}
