// The grids' cell order: reflexive, antisymmetric, and a sort by it always ends in bounds.
#include "FuzzSupport.h"

#include "app/GridText.h"

#include <algorithm>
#include <vector>

// The input is split at '|' into cells.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QStringList cells = FuzzText(data, size).split(u'|');
    for (const QString& a : cells) {
        // Comparing any cell with itself must give exactly zero.
        FUZZ_CHECK(CompareCells(a, a) == 0);
        for (const QString& b : cells) {
            const int ab = CompareCells(a, b);
            const int ba = CompareCells(b, a);
            // Every ordered pair is compared both ways: the signs must mirror, and zero must
            // answer zero.
            FUZZ_CHECK((ab > 0) == (ba < 0) && (ab == 0) == (ba == 0));
        }
    }
    std::vector<QString> sorted(cells.begin(), cells.end());
    // The sort must finish over the comparator's order and keep every element.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const QString& a, const QString& b) { return CompareCells(a, b) < 0; });
    FUZZ_CHECK(sorted.size() == static_cast<std::size_t>(cells.size()));
    return 0;
}
