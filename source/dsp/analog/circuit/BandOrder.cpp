/*
 * Orders a square matrix's rows and columns to keep its non-zeros near the diagonal (reverse
 * Cuthill-McKee). The pattern of non-zeros becomes a graph. A breadth-first search starts from the
 * lowest-degree unvisited vertex of each connected piece and queues new neighbours by rising
 * degree. The resulting order is reversed. position is the inverse of order, and bandwidth is the
 * largest |position[j] - position[k]| over the non-zeros.
 */
#include "BandOrder.h"

#include <algorithm>
#include <cstdlib>
#include <deque>

namespace pccn
{
BandOrder findBandOrder (const DenseMatrix& structure)
{
    const int n = structure.rows;
    std::vector<std::vector<int>> neighbours (static_cast<size_t> (n));
    // Edges come from the rows: j is a neighbour of i when entry (i, j) is non-zero, and the
    // diagonal is skipped.
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            if (j != i && structure (i, j) != 0.0)
                neighbours[static_cast<size_t> (i)].push_back (j);
    auto degree = [&] (int v) { return neighbours[static_cast<size_t> (v)].size(); };

    BandOrder result;
    std::vector<bool> visited (static_cast<size_t> (n), false);
    // Each pass covers one connected piece; for equal degrees the strict < keeps the lowest index
    // as the start.
    while (static_cast<int> (result.order.size()) < n)
    {
        int start = -1;
        for (int v = 0; v < n; ++v)
            if (! visited[static_cast<size_t> (v)] && (start < 0 || degree (v) < degree (start)))
                start = v;
        std::deque<int> queue { start };
        visited[static_cast<size_t> (start)] = true;
        while (! queue.empty())
        {
            const int v = queue.front();
            queue.pop_front();
            result.order.push_back (v);
            std::vector<int> fresh;
            for (int w : neighbours[static_cast<size_t> (v)])
                if (! visited[static_cast<size_t> (w)])
                {
                    visited[static_cast<size_t> (w)] = true;
                    fresh.push_back (w);
                }
            // stable_sort keeps neighbours of equal degree in column order.
            std::stable_sort (fresh.begin(), fresh.end(), [&] (int p, int q) { return degree (p) < degree (q); });
            queue.insert (queue.end(), fresh.begin(), fresh.end());
        }
    }
    std::reverse (result.order.begin(), result.order.end());

    result.position.assign (static_cast<size_t> (n), 0);
    for (int p = 0; p < n; ++p)
        result.position[static_cast<size_t> (result.order[static_cast<size_t> (p)])] = p;
    // Example: for a 3 by 3 tridiagonal matrix, the search gives 0, 1, 2, reversal gives 2, 1, 0,
    // and the bandwidth is 1.
    for (int j = 0; j < n; ++j)
        for (int k = 0; k < n; ++k)
            if (structure (j, k) != 0.0)
                result.bandwidth = std::max (result.bandwidth,
                                             std::abs (result.position[static_cast<size_t> (j)] - result.position[static_cast<size_t> (k)]));
    return result;
}
} // namespace pccn
