#ifndef FOUNDATION_INDEX_H
#define FOUNDATION_INDEX_H

// A fixed-capacity array with a count: elements occupy slots 0 .. count - 1.
// Nothing is allocated; adding to a full index is ignored.
template <class T, int N>
class Index {
 public:
  T data[N] = {};
  int count = 0;

  Index() = default;
  Index(const Index& other) { *this = other; }
  // Copies the other's count and its first count values.
  Index& operator=(const Index& other) {
    if (this == &other) return *this;
    count = other.count;
    for (int i = 0; i < count; ++i) data[i] = other.data[i];
    return *this;
  }

  void Add(const T& v) {
    if (count >= N) return;
    data[count++] = v;
  }
  // Unchecked: the caller keeps i below N.
  T& Data(int i) { return data[i]; }
  const T& Data(int i) const { return data[i]; }
  int Num_datas() const { return count; }
  bool IsEmpty() const { return count < 1; }
  bool IsFull() const { return count >= N; }
  void Reset() { count = 0; }
  // The caller keeps k at most count.
  void RmTail(int k) { count -= k; }
};

#endif  // FOUNDATION_INDEX_H
