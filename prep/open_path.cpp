#include "prep/open_path.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <span>
#include <tuple>
#include <utility>

namespace kant {

namespace {

// Neighbours each point looks at for its moves: enough for tours within a
// few percent of the best on scattered and on gridded holes.
constexpr int kNeighbours = 10;
// Of these, the ones a run of points moved by Or-opt may go next to.
constexpr int kRunNeighbours = 6;
// Longest run of points that Or-opt moves elsewhere as a whole.
constexpr int kLongestSegment = 3;
// Double-bridge trials per point after the first local optimum, and the
// longest stretch one of them moves.
constexpr int kKicksPerPoint = 1;
constexpr int kBridge = 30;
// A move must shorten the path by more than this part of the largest
// coordinate (at least by 1e-7 units), far above the rounding error of its
// sum of distances: so rounding never lets two moves undo each other forever.
constexpr double kLeastGainPart = 1e-9;

struct Neighbour {
  int node;
  double distance;
};

class PathSearch {
 public:
  PathSearch(const std::vector<PlanePoint>& points, PlanePoint start)
      : m_(static_cast<int>(points.size())), nodes_(points) {
    nodes_.push_back(start);  // node m_: the fixed start
    double largest = 0.0;
    for (const PlanePoint& p : nodes_) {
      largest = std::max(
          {largest, std::abs(static_cast<double>(p.x)), std::abs(static_cast<double>(p.y))});
    }
    minGain_ = std::max(1e-7, largest * kLeastGainPart);
  }

  std::vector<int> Run() {
    if (m_ == 0) return {};
    FindNeighbours();
    BuildGreedy();
    ImproveAll();
    Kick(kKicksPerPoint * m_);
    return {path_.begin() + 1, path_.end()};
  }

 private:
  double D(int a, int b) const { return std::sqrt(SquaredDistance(nodes_[a], nodes_[b])); }
  int Next(int a) const { return pos_[a] + 1 < Size() ? path_[pos_[a] + 1] : -1; }
  int Prev(int a) const { return pos_[a] > 0 ? path_[pos_[a] - 1] : -1; }
  int Size() const { return m_ + 1; }
  bool Within(int node, int i, int k) const {
    return node >= 0 && pos_[node] >= i && pos_[node] <= k;
  }
  // The neighbours of node a, nearest first, at most `count` of them.
  std::span<const Neighbour> Near(int a, int count = kNeighbours) const {
    const int first = neighbourStart_[a];
    const int length = std::min(count, neighbourStart_[a + 1] - first);
    return {neighbours_.data() + first, static_cast<std::size_t>(length)};
  }

  // The nearest points of every point, and of the start.
  void FindNeighbours() {
    std::vector<int> all(static_cast<std::size_t>(m_));
    std::iota(all.begin(), all.end(), 0);
    const PointGrid grid(nodes_, all);
    const int k = std::min(kNeighbours, m_ - 1);
    neighbourStart_.assign(static_cast<std::size_t>(m_) + 2, 0);
    for (int a = 0; a <= m_; ++a) {
      const std::vector<int> near = a < m_ ? grid.Nearest(nodes_[a], k, a)
                                           : grid.Nearest(nodes_[a], std::min(kNeighbours, m_));
      for (int b : near) neighbours_.push_back({b, D(a, b)});
      neighbourStart_[a + 1] = static_cast<int>(neighbours_.size());
    }
  }

  // Greedy edges: the shortest neighbour edges first, each taken when both
  // its ends still have a free side (the start only one) and it closes no
  // ring. The pieces are then joined from the start, each time to the
  // nearest free end of a piece not yet on the path.
  void BuildGreedy() {
    std::vector<std::tuple<double, int, int>> edges;
    for (int a = 0; a <= m_; ++a) {
      for (const Neighbour& b : Near(a)) {
        edges.emplace_back(SquaredDistance(nodes_[a], nodes_[b.node]), std::min(a, b.node),
                           std::max(a, b.node));
      }
    }
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());

    std::vector<int> link(2 * static_cast<std::size_t>(Size()), -1);
    std::vector<int> degree(static_cast<std::size_t>(Size()), 0);
    std::vector<int> root(static_cast<std::size_t>(Size()));
    std::iota(root.begin(), root.end(), 0);
    auto find = [&root](int v) {
      while (root[v] != v) v = root[v] = root[root[v]];
      return v;
    };
    auto maxDegree = [this](int v) { return v == m_ ? 1 : 2; };
    for (const auto& [length, a, b] : edges) {
      if (degree[a] >= maxDegree(a) || degree[b] >= maxDegree(b)) continue;
      const int ra = find(a), rb = find(b);
      if (ra == rb) continue;
      root[ra] = rb;
      link[2 * a + degree[a]++] = b;
      link[2 * b + degree[b]++] = a;
    }

    std::vector<char> onPath(static_cast<std::size_t>(Size()), 0);
    path_.clear();
    path_.reserve(static_cast<std::size_t>(Size()));
    // Follows a piece from one of its ends and returns its other end.
    auto walk = [&](int end) {
      int prev = -1, at = end;
      while (true) {
        path_.push_back(at);
        onPath[at] = 1;
        const int next = link[2 * at] != prev ? link[2 * at] : link[2 * at + 1];
        if (next < 0 || onPath[next]) return at;
        prev = at;
        at = next;
      }
    };
    std::vector<int> ends;
    for (int v = 0; v < m_; ++v) {
      if (degree[v] < 2) ends.push_back(v);
    }
    const PointGrid endGrid(nodes_, ends);
    int last = walk(m_);
    while (static_cast<int>(path_.size()) < Size()) {
      const int next =
          endGrid.NearestWhere(nodes_[last], [&onPath](int v) { return onPath[v] == 0; });
      if (next < 0) break;  // cannot happen: every piece has a free end
      last = walk(next);
    }
    pos_.assign(static_cast<std::size_t>(Size()), 0);
    for (int i = 0; i < Size(); ++i) pos_[path_[i]] = i;
  }

  // Reverses positions i..j; every change of the path is made of these, so
  // that a trial can be undone by replaying them backwards.
  void Reverse(int i, int j) {
    if (journal_ != nullptr) journal_->emplace_back(i, j);
    for (; i < j; ++i, --j) {
      std::swap(path_[i], path_[j]);
      pos_[path_[i]] = i;
      pos_[path_[j]] = j;
    }
  }

  // Moves the points at positions i..k to just behind node `after` (which
  // lies outside i - 1..k), reversed or not: three reversals at most.
  void MoveSegment(int i, int k, int after, bool reversed) {
    const int length = k - i + 1;
    const int target = pos_[after];
    if (target > k) {  // [i..k][k+1..target] -> [k+1..target][segment]
      Reverse(i, target);
      Reverse(i, target - length);
      if (!reversed) Reverse(target - length + 1, target);
    } else {  // [target+1..i-1][i..k] -> [segment][target+1..i-1]
      Reverse(target + 1, k);
      Reverse(target + 1 + length, k);
      if (!reversed) Reverse(target + 1, target + length);
    }
  }

  void Wake(std::initializer_list<int> nodes) {
    for (int v : nodes) {
      if (v >= 0 && !queued_[v]) {
        queued_[v] = 1;
        queue_.push_back(v);
      }
    }
  }

  // 2-opt: two path edges exchanged for two shorter ones by reversing the
  // stretch between them; at the free end one edge for one.
  bool TwoOpt(int a) {
    const int b = Next(a);
    if (b >= 0) {
      const double dab = D(a, b);
      for (const Neighbour& near : Near(a)) {
        const int c = near.node;
        const double g1 = dab - near.distance;
        if (g1 <= minGain_) break;
        if (c == b) continue;
        const int cn = Next(c);
        if (pos_[c] > pos_[a]) {  // a b ... c cn  ->  a c ... b cn
          const double gain = g1 + (cn >= 0 ? D(c, cn) - D(b, cn) : 0.0);
          if (gain > minGain_) {
            gained_ += gain;
            Reverse(pos_[a] + 1, pos_[c]);
            Wake({a, b, c, cn});
            return true;
          }
        } else {  // c cn ... a b  ->  c a ... cn b
          const double gain = g1 + D(c, cn) - D(cn, b);
          if (gain > minGain_) {
            gained_ += gain;
            Reverse(pos_[c] + 1, pos_[a]);
            Wake({a, b, c, cn});
            return true;
          }
        }
      }
    } else {
      // a ends the path: c cn ... a  ->  c a ... cn
      for (const Neighbour& near : Near(a)) {
        const int c = near.node;
        const int cn = Next(c);
        if (cn < 0 || cn == a) continue;
        const double gain = D(c, cn) - near.distance;
        if (gain > minGain_) {
          gained_ += gain;
          Reverse(pos_[c] + 1, pos_[a]);
          Wake({a, c, cn});
          return true;
        }
      }
    }
    const int p = Prev(a);
    if (p < 0) return false;
    const double dpa = D(p, a);
    for (const Neighbour& near : Near(a)) {
      const int c = near.node;
      const double g1 = dpa - near.distance;
      if (g1 <= minGain_) break;
      if (c == p) continue;
      const int cp = Prev(c);
      if (cp < 0 || cp == a) continue;  // the start stays first
      if (pos_[c] < pos_[a]) {          // cp c ... p a  ->  cp p ... c a
        const double gain = g1 + D(cp, c) - D(cp, p);
        if (gain > minGain_) {
          gained_ += gain;
          Reverse(pos_[c], pos_[a] - 1);
          Wake({a, p, c, cp});
          return true;
        }
      } else {  // p a ... cp c  ->  p cp ... a c
        const double gain = g1 + D(cp, c) - D(p, cp);
        if (gain > minGain_) {
          gained_ += gain;
          Reverse(pos_[a], pos_[c] - 1);
          Wake({a, p, c, cp});
          return true;
        }
      }
    }
    return false;
  }

  // Or-opt of the points at positions i..k: taken out, the path closes over
  // the gap, and they go between a neighbour of one of their ends and that
  // neighbour's next or previous point, in whichever direction fits.
  bool MoveRun(int i, int k) {
    if (i < 1 || k >= Size()) return false;
    const int s = path_[i], e = path_[k], p = path_[i - 1];
    const int n = k + 1 < Size() ? path_[k + 1] : -1;
    const double removed = D(p, s) + (n >= 0 ? D(e, n) - D(p, n) : 0.0);
    if (removed <= minGain_) return false;
    for (int side = 0; side < (s == e ? 1 : 2); ++side) {
      const int x = side == 0 ? s : e;  // the end that comes next to the neighbour
      const int y = side == 0 ? e : s;
      for (const Neighbour& near : Near(x, kRunNeighbours)) {
        const int c = near.node;
        const double dxc = near.distance;
        if (dxc >= removed) break;
        if (Within(c, i, k)) continue;
        const int after = Next(c);  // c x ... y after
        if (!Within(after, i, k)) {
          const double added = dxc + (after >= 0 ? D(y, after) - D(c, after) : 0.0);
          if (removed - added > minGain_) {
            gained_ += removed - added;
            MoveSegment(i, k, c, x != s);
            Wake({p, n, s, e, c, after});
            return true;
          }
        }
        const int before = Prev(c);  // before y ... x c
        if (before >= 0 && !Within(before, i, k)) {
          const double added = dxc + D(y, before) - D(before, c);
          if (removed - added > minGain_) {
            gained_ += removed - added;
            MoveSegment(i, k, before, x == s);
            Wake({p, n, s, e, c, before});
            return true;
          }
        }
      }
    }
    return false;
  }

  bool OrOpt(int a) {
    const int at = pos_[a];
    for (int length = 1; length <= kLongestSegment; ++length) {
      if (MoveRun(at, at + length - 1)) return true;
      if (length > 1 && MoveRun(at - length + 1, at)) return true;
    }
    return false;
  }

  // Every queued point is looked at until none of its moves shortens the
  // path; a point whose edges change is queued again.
  void Improve() {
    for (std::size_t head = 0; head < queue_.size(); ++head) {
      const int a = queue_[head];
      queued_[a] = 0;
      while (TwoOpt(a) || OrOpt(a)) {
      }
      // The queue only grows: drop what has been handled now and then.
      if (head > 4 * static_cast<std::size_t>(Size())) {
        queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(head) + 1);
        head = static_cast<std::size_t>(-1);
      }
    }
    queue_.clear();
  }

  void ImproveAll() {
    queued_.assign(static_cast<std::size_t>(Size()), 1);
    queue_.assign(path_.begin(), path_.end());
    Improve();
  }

  // A whole number below `bound` from a fixed sequence: the same input always
  // takes the same trials.
  int Random(int bound) {
    random_ = random_ * 1664525u + 1013904223u;
    return static_cast<int>((random_ >> 8) % static_cast<std::uint32_t>(bound));
  }

  // Kicks out of local optima: two short neighbouring stretches of the path
  // swap places (a double bridge, which 2-opt and Or-opt cannot undo in one
  // move), the local search repairs around the cuts, and the result stays
  // only when the path got shorter; otherwise the trial is replayed backwards.
  void Kick(int trials) {
    std::vector<std::pair<int, int>> journal;
    const int n = Size();
    if (n < 4) return;
    for (int t = 0; t < trials; ++t) {
      const int p1 = 1 + Random(n - 2);  // p1 .. n - 2
      const int lengthB = 1 + Random(std::min(kBridge, n - 1 - p1));
      const int p2 = p1 + lengthB;
      const int lengthC = 1 + Random(std::min(kBridge, n - p2));
      const int p3 = p2 + lengthC;
      const int a = path_[p1 - 1], b1 = path_[p1], bL = path_[p2 - 1];
      const int c1 = path_[p2], cL = path_[p3 - 1], d1 = p3 < n ? path_[p3] : -1;
      const double added =
          D(a, c1) + D(cL, b1) + (d1 >= 0 ? D(bL, d1) - D(cL, d1) : 0.0) - D(a, b1) - D(bL, c1);
      journal.clear();
      journal_ = &journal;
      Reverse(p1, p3 - 1);
      Reverse(p1, p1 + lengthC - 1);
      Reverse(p1 + lengthC, p3 - 1);
      gained_ = 0.0;
      Wake({a, b1, bL, c1, cL, d1});
      Improve();
      journal_ = nullptr;
      if (gained_ - added > minGain_) continue;
      for (auto it = journal.rbegin(); it != journal.rend(); ++it) Reverse(it->first, it->second);
    }
  }

  const int m_;
  std::vector<PlanePoint> nodes_;
  double minGain_ = 1e-7;
  std::vector<Neighbour> neighbours_;
  std::vector<int> neighbourStart_;
  std::vector<int> path_;  // nodes in path order; path_[0] is the start
  std::vector<int> pos_;   // where each node stands on the path
  std::vector<int> queue_;
  std::vector<char> queued_;
  std::vector<std::pair<int, int>>* journal_ = nullptr;  // reversals of the trial under way
  double gained_ = 0.0;                                  // by the moves of the trial
  std::uint32_t random_ = 12345;
};

}  // namespace

std::vector<int> ShortOpenPath(const std::vector<PlanePoint>& points, PlanePoint start) {
  return PathSearch(points, start).Run();
}

double OpenPathLength(const std::vector<PlanePoint>& points, PlanePoint start,
                      const std::vector<int>& order) {
  double sum = 0.0;
  PlanePoint at = start;
  for (int i : order) {
    sum += std::sqrt(SquaredDistance(at, points[i]));
    at = points[i];
  }
  return sum;
}

}  // namespace kant
