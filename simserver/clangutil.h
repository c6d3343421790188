// Generic pieces of the coach-language object model: empty placeholder
// types, tagged unions, visitors and type extractors, and the holders from
// which node classes derive to own their parts.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <exception>
#include <list>
#include <memory>
#include <new>
#include <ostream>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

namespace ruda {
namespace util {

// Thrown when a part that must be present is missing, or when an unset
// alternative of a tagged union is read. The text is "file: line: message".
class NullErr : public std::exception {
public:
    NullErr(const char* file, const int& line, const char* msg);
    ~NullErr() override;
    const char* what() const noexcept override;

private:
    std::string M_msg;
};

// Empty placeholders that fill the unused positions of tuples and visitors,
// so that every position has a type of its own.
#define RUDA_UTIL_NULLTYPE(N)                                                                      \
    struct N {};
RUDA_UTIL_NULLTYPE(NullType)
RUDA_UTIL_NULLTYPE(NullType2)
RUDA_UTIL_NULLTYPE(NullType3)
RUDA_UTIL_NULLTYPE(NullType4)
RUDA_UTIL_NULLTYPE(NullType5)
RUDA_UTIL_NULLTYPE(NullType6)
RUDA_UTIL_NULLTYPE(NullType7)
RUDA_UTIL_NULLTYPE(NullType8)
RUDA_UTIL_NULLTYPE(NullType9)
RUDA_UTIL_NULLTYPE(NullType10)
RUDA_UTIL_NULLTYPE(NullType11)
RUDA_UTIL_NULLTYPE(NullType12)
RUDA_UTIL_NULLTYPE(NullType13)
RUDA_UTIL_NULLTYPE(NullType14)
RUDA_UTIL_NULLTYPE(NullType15)
RUDA_UTIL_NULLTYPE(NullType16)
RUDA_UTIL_NULLTYPE(NullType17)
RUDA_UTIL_NULLTYPE(NullType18)
RUDA_UTIL_NULLTYPE(NullType19)
RUDA_UTIL_NULLTYPE(NullType20)
RUDA_UTIL_NULLTYPE(NullType21)
RUDA_UTIL_NULLTYPE(NullType22)
RUDA_UTIL_NULLTYPE(NullType23)
RUDA_UTIL_NULLTYPE(NullType24)
RUDA_UTIL_NULLTYPE(NullType25)
RUDA_UTIL_NULLTYPE(NullType26)
RUDA_UTIL_NULLTYPE(NullType27)
RUDA_UTIL_NULLTYPE(NullType28)
RUDA_UTIL_NULLTYPE(NullType29)
RUDA_UTIL_NULLTYPE(NullType30)
#undef RUDA_UTIL_NULLTYPE

namespace detail {

// Position of T among Ts (Ts.size() when T is not among them).
template <class T, class... Ts>
struct IndexOf;
template <class T>
struct IndexOf<T> {
    static constexpr std::size_t value = 0;
};
template <class T, class... Ts>
struct IndexOf<T, T, Ts...> {
    static constexpr std::size_t value = 0;
};
template <class T, class U, class... Ts>
struct IndexOf<T, U, Ts...> {
    static constexpr std::size_t value = 1 + IndexOf<T, Ts...>::value;
};

template <class T, class... Ts>
constexpr bool isAlternative = IndexOf<T, Ts...>::value < sizeof...(Ts);

// Tagged union over distinct types: at most one position set, held in place
// (no allocation of its own), so that a stack of them grows and moves cheaply.
// The set position is a number (0 for none) and the value lives in raw
// storage; positions of types that copy as plain bytes (pointers, the empty
// placeholders) need no code of their own to copy or destroy, which keeps the
// extractors cheap to compile.
template <class... Ts>
class TupleImpl {
public:
    TupleImpl() = default;
    TupleImpl(const TupleImpl& other) { copyFrom(other); }
    TupleImpl(TupleImpl&& other) noexcept(kNothrowMove) { moveFrom(other); }
    TupleImpl& operator=(const TupleImpl& other)
    {
        if (this != &other) {
            TupleImpl copy(other);
            clear();
            moveFrom(copy);
        }
        return *this;
    }
    TupleImpl& operator=(TupleImpl&& other) noexcept(kNothrowMove)
    {
        if (this != &other) {
            clear();
            moveFrom(other);
        }
        return *this;
    }
    ~TupleImpl() { clear(); }

    // Stores a copy of value as the only set position.
    template <class T, std::enable_if_t<isAlternative<T, Ts...>, int> = 0>
    T& setValue(const T& value)
    {
        // Copy first: value may live in this tuple itself.
        T copy(value);
        clear();
        T* held = ::new (static_cast<void*>(M_storage)) T(std::move(copy));
        M_index = slot<T>;
        return *held;
    }

    // Copies the set position of other; clears when none is set.
    void setValue(const TupleImpl& other) { *this = other; }

    template <class T>
    bool isTypeOf() const
    {
        static_assert(isAlternative<T, Ts...>, "not a position type of this tuple");
        return M_index == slot<T>;
    }

    template <class T>
    const T& get() const
    {
        static_assert(isAlternative<T, Ts...>, "not a position type of this tuple");
        if (M_index != slot<T>) {
            throw NullErr("simserver/clangutil.h", __LINE__,
                          "Tried to access null element in Tuple");
        }
        return *std::launder(reinterpret_cast<const T*>(M_storage));
    }

    template <class T>
    T& get()
    {
        return const_cast<T&>(static_cast<const TupleImpl&>(*this).template get<T>());
    }

    void clearAll() { clear(); }

    // Whether no position is set.
    bool empty() const { return M_index == 0; }

protected:
    void clear() noexcept
    {
        if constexpr (!kPlain) {
            if (M_index != 0) {
                kOps[M_index - 1].destroy(M_storage);
            }
        }
        M_index = 0;
    }

private:
    // Position of T, behind the empty state.
    template <class T>
    static constexpr std::size_t slot = IndexOf<T, Ts...>::value + 1;

    // Whether every position type copies as plain bytes and needs no
    // destruction.
    static constexpr bool kPlain =
        (... && (std::is_trivially_copyable_v<Ts> && std::is_trivially_destructible_v<Ts>));

    static constexpr bool kNothrowMove = (... && std::is_nothrow_move_constructible_v<Ts>);

    // How the value of one position type is copied, moved and destroyed.
    struct Ops {
        void (*copy)(void* to, const void* from);
        void (*move)(void* to, void* from);
        void (*destroy)(void* at);
    };
    template <class T>
    static void copyOne(void* to, const void* from)
    {
        ::new (to) T(*std::launder(static_cast<const T*>(from)));
    }
    template <class T>
    static void moveOne(void* to, void* from)
    {
        ::new (to) T(std::move(*std::launder(static_cast<T*>(from))));
    }
    template <class T>
    static void destroyOne(void* at)
    {
        std::launder(static_cast<T*>(at))->~T();
    }

    void copyFrom(const TupleImpl& other)
    {
        if constexpr (kPlain) {
            std::memcpy(M_storage, other.M_storage, sizeof(M_storage));
        } else if (other.M_index != 0) {
            kOps[other.M_index - 1].copy(M_storage, other.M_storage);
        }
        M_index = other.M_index;
    }

    // Takes over the value of other, which is left empty.
    void moveFrom(TupleImpl& other) noexcept(kNothrowMove)
    {
        const std::size_t index = other.M_index;
        if constexpr (kPlain) {
            std::memcpy(M_storage, other.M_storage, sizeof(M_storage));
        } else if (index != 0) {
            kOps[index - 1].move(M_storage, other.M_storage);
            other.clear();
        }
        M_index = index;
        other.M_index = 0;
    }

    static constexpr Ops kOps[] = {{&copyOne<Ts>, &moveOne<Ts>, &destroyOne<Ts>}...};

    std::size_t M_index = 0;
    alignas(Ts...) unsigned char M_storage[std::max({sizeof(Ts)...})] = {};
};

}  // namespace detail

template <class T1, class T2 = NullType2, class T3 = NullType3, class T4 = NullType4,
          class T5 = NullType5, class T6 = NullType6, class T7 = NullType7, class T8 = NullType8,
          class T9 = NullType9, class T10 = NullType10>
class Tuple10 : public detail::TupleImpl<T1, T2, T3, T4, T5, T6, T7, T8, T9, T10> {
    using Base = detail::TupleImpl<T1, T2, T3, T4, T5, T6, T7, T8, T9, T10>;

public:
    Tuple10() = default;
    Tuple10(const Tuple10&) = default;
    Tuple10(Tuple10&&) = default;
    Tuple10& operator=(const Tuple10&) = default;
    Tuple10& operator=(Tuple10&&) = default;

    template <class T,
              std::enable_if_t<detail::isAlternative<T, T1, T2, T3, T4, T5, T6, T7, T8, T9, T10>,
                               int> = 0>
    Tuple10(const T& value)  // NOLINT: implicit by design, like assignment
    {
        Base::setValue(value);
    }

    template <class T,
              std::enable_if_t<detail::isAlternative<T, T1, T2, T3, T4, T5, T6, T7, T8, T9, T10>,
                               int> = 0>
    Tuple10& operator=(const T& value)
    {
        Base::setValue(value);
        return *this;
    }
};

template <
    class T1, class T2 = NullType2, class T3 = NullType3, class T4 = NullType4,
    class T5 = NullType5, class T6 = NullType6, class T7 = NullType7, class T8 = NullType8,
    class T9 = NullType9, class T10 = NullType10, class T11 = NullType11, class T12 = NullType12,
    class T13 = NullType13, class T14 = NullType14, class T15 = NullType15, class T16 = NullType16,
    class T17 = NullType17, class T18 = NullType18, class T19 = NullType19, class T20 = NullType20,
    class T21 = NullType21, class T22 = NullType22, class T23 = NullType23, class T24 = NullType24,
    class T25 = NullType25, class T26 = NullType26, class T27 = NullType27, class T28 = NullType28,
    class T29 = NullType29, class T30 = NullType30>
class Tuple30 : public detail::TupleImpl<T1, T2, T3, T4, T5, T6, T7, T8, T9, T10, T11, T12, T13,
                                         T14, T15, T16, T17, T18, T19, T20, T21, T22, T23, T24, T25,
                                         T26, T27, T28, T29, T30> {
    using Base =
        detail::TupleImpl<T1, T2, T3, T4, T5, T6, T7, T8, T9, T10, T11, T12, T13, T14, T15, T16,
                          T17, T18, T19, T20, T21, T22, T23, T24, T25, T26, T27, T28, T29, T30>;
    template <class T>
    static constexpr bool isAlt =
        detail::isAlternative<T, T1, T2, T3, T4, T5, T6, T7, T8, T9, T10, T11, T12, T13, T14, T15,
                              T16, T17, T18, T19, T20, T21, T22, T23, T24, T25, T26, T27, T28, T29,
                              T30>;

public:
    Tuple30() = default;
    Tuple30(const Tuple30&) = default;
    Tuple30(Tuple30&&) = default;
    Tuple30& operator=(const Tuple30&) = default;
    Tuple30& operator=(Tuple30&&) = default;

    template <class T, std::enable_if_t<isAlt<T>, int> = 0>
    Tuple30(const T& value)  // NOLINT: implicit by design, like assignment
    {
        Base::setValue(value);
    }

    template <class T, std::enable_if_t<isAlt<T>, int> = 0>
    Tuple30& operator=(const T& value)
    {
        Base::setValue(value);
        return *this;
    }
};

// Double dispatch over ten alternatives. Every visit does nothing unless a
// derived visitor overrides it; startVisit is the public entry.
template <class T1, class T2 = NullType2, class T3 = NullType3, class T4 = NullType4,
          class T5 = NullType5, class T6 = NullType6, class T7 = NullType7, class T8 = NullType8,
          class T9 = NullType9, class T10 = NullType10>
class Visitor10 {
public:
    virtual ~Visitor10() = default;

    template <class T>
    void startVisit(T t)
    {
        visit(t);
    }

private:
    virtual void visit(T1) {}
    virtual void visit(T2) {}
    virtual void visit(T3) {}
    virtual void visit(T4) {}
    virtual void visit(T5) {}
    virtual void visit(T6) {}
    virtual void visit(T7) {}
    virtual void visit(T8) {}
    virtual void visit(T9) {}
    virtual void visit(T10) {}
};

// Double dispatch over twenty-five alternatives.
template <class T1, class T2 = NullType2, class T3 = NullType3, class T4 = NullType4,
          class T5 = NullType5, class T6 = NullType6, class T7 = NullType7, class T8 = NullType8,
          class T9 = NullType9, class T10 = NullType10, class T11 = NullType11,
          class T12 = NullType12, class T13 = NullType13, class T14 = NullType14,
          class T15 = NullType15, class T16 = NullType16, class T17 = NullType17,
          class T18 = NullType18, class T19 = NullType19, class T20 = NullType20,
          class T21 = NullType21, class T22 = NullType22, class T23 = NullType23,
          class T24 = NullType24, class T25 = NullType25>
class Visitor20 {
public:
    virtual ~Visitor20() = default;

    template <class T>
    void startVisit(T t)
    {
        visit(t);
    }

private:
    virtual void visit(T1) {}
    virtual void visit(T2) {}
    virtual void visit(T3) {}
    virtual void visit(T4) {}
    virtual void visit(T5) {}
    virtual void visit(T6) {}
    virtual void visit(T7) {}
    virtual void visit(T8) {}
    virtual void visit(T9) {}
    virtual void visit(T10) {}
    virtual void visit(T11) {}
    virtual void visit(T12) {}
    virtual void visit(T13) {}
    virtual void visit(T14) {}
    virtual void visit(T15) {}
    virtual void visit(T16) {}
    virtual void visit(T17) {}
    virtual void visit(T18) {}
    virtual void visit(T19) {}
    virtual void visit(T20) {}
    virtual void visit(T21) {}
    virtual void visit(T22) {}
    virtual void visit(T23) {}
    virtual void visit(T24) {}
    virtual void visit(T25) {}
};

// A visitor that records which alternative it visited last. Use: make one,
// hand it to a node's accept, then ask isTypeOf<const Kind*>() and read the
// node back with get<const Kind*>().
template <class T1, class T2 = NullType2, class T3 = NullType3, class T4 = NullType4,
          class T5 = NullType5, class T6 = NullType6, class T7 = NullType7, class T8 = NullType8,
          class T9 = NullType9, class T10 = NullType10>
class TypeExtractor10 : public Visitor10<T1, T2, T3, T4, T5, T6, T7, T8, T9, T10> {
public:
    using Holder = Tuple10<T1, T2, T3, T4, T5, T6, T7, T8, T9, T10>;

    template <class T>
    bool isTypeOf() const
    {
        return M_holder.template isTypeOf<T>();
    }

    // The visited node as alternative T; throws NullErr unless isTypeOf<T>().
    template <class T>
    T get() const
    {
        return M_holder.template get<T>();
    }

protected:
    template <class T>
    void setValue(T t)
    {
        M_holder.setValue(t);
    }

private:
    void visit(T1 t) override { setValue(t); }
    void visit(T2 t) override { setValue(t); }
    void visit(T3 t) override { setValue(t); }
    void visit(T4 t) override { setValue(t); }
    void visit(T5 t) override { setValue(t); }
    void visit(T6 t) override { setValue(t); }
    void visit(T7 t) override { setValue(t); }
    void visit(T8 t) override { setValue(t); }
    void visit(T9 t) override { setValue(t); }
    void visit(T10 t) override { setValue(t); }

    Holder M_holder;
};

template <class T1, class T2 = NullType2, class T3 = NullType3, class T4 = NullType4,
          class T5 = NullType5, class T6 = NullType6, class T7 = NullType7, class T8 = NullType8,
          class T9 = NullType9, class T10 = NullType10, class T11 = NullType11,
          class T12 = NullType12, class T13 = NullType13, class T14 = NullType14,
          class T15 = NullType15, class T16 = NullType16, class T17 = NullType17,
          class T18 = NullType18, class T19 = NullType19, class T20 = NullType20,
          class T21 = NullType21, class T22 = NullType22, class T23 = NullType23,
          class T24 = NullType24, class T25 = NullType25>
class TypeExtractor20
    : public Visitor20<T1, T2, T3, T4, T5, T6, T7, T8, T9, T10, T11, T12, T13, T14, T15, T16, T17,
                       T18, T19, T20, T21, T22, T23, T24, T25> {
public:
    using Holder = Tuple30<T1, T2, T3, T4, T5, T6, T7, T8, T9, T10, T11, T12, T13, T14, T15, T16,
                           T17, T18, T19, T20, T21, T22, T23, T24, T25, NullType26, NullType27,
                           NullType28, NullType29, NullType30>;

    template <class T>
    bool isTypeOf() const
    {
        return M_holder.template isTypeOf<T>();
    }

    template <class T>
    T get() const
    {
        return M_holder.template get<T>();
    }

protected:
    template <class T>
    void setValue(T t)
    {
        M_holder.setValue(t);
    }

private:
    void visit(T1 t) override { setValue(t); }
    void visit(T2 t) override { setValue(t); }
    void visit(T3 t) override { setValue(t); }
    void visit(T4 t) override { setValue(t); }
    void visit(T5 t) override { setValue(t); }
    void visit(T6 t) override { setValue(t); }
    void visit(T7 t) override { setValue(t); }
    void visit(T8 t) override { setValue(t); }
    void visit(T9 t) override { setValue(t); }
    void visit(T10 t) override { setValue(t); }
    void visit(T11 t) override { setValue(t); }
    void visit(T12 t) override { setValue(t); }
    void visit(T13 t) override { setValue(t); }
    void visit(T14 t) override { setValue(t); }
    void visit(T15 t) override { setValue(t); }
    void visit(T16 t) override { setValue(t); }
    void visit(T17 t) override { setValue(t); }
    void visit(T18 t) override { setValue(t); }
    void visit(T19 t) override { setValue(t); }
    void visit(T20 t) override { setValue(t); }
    void visit(T21 t) override { setValue(t); }
    void visit(T22 t) override { setValue(t); }
    void visit(T23 t) override { setValue(t); }
    void visit(T24 t) override { setValue(t); }
    void visit(T25 t) override { setValue(t); }

    Holder M_holder;
};

// Cloning policy of the holders: a copy made by the node's own deepCopy.
struct deepCopyClone {
    template <class X>
    static auto clone(const X& item) -> decltype(item.deepCopy())
    {
        return item.deepCopy();
    }
};

namespace detail {
template <class X, class Clone>
std::unique_ptr<X> cloneOrNull(const X* item)
{
    if (!item) {
        return nullptr;
    }
    return std::unique_ptr<X>(Clone::clone(*item).release());
}
}  // namespace detail

// A deep copy of an owned node, or nothing when it is absent.
template <class X>
std::unique_ptr<X> copyOrNull(const std::unique_ptr<X>& item)
{
    return detail::cloneOrNull<X, deepCopyClone>(item.get());
}

// A value as a message writes it. A real zero is written without its sign:
// "-0" reads back as the whole number 0, which prints as "0", so a message
// with a negative zero would not print the same after one round.
inline double printable(double value)
{
    return value == 0.0 ? 0.0 : value;
}
template <class T>
const T& printable(const T& value)
{
    return value;
}

// A real where the language takes a real token only (a tactic's priority): a
// whole value gets ".0", since "1" would read as the whole number 1.
std::string realToken(double value);

// Writes a held node's text, or "(null)" when it is absent.
template <class X>
std::ostream& printOrNull(std::ostream& out, const X* item)
{
    if (!item) {
        return out << "(null)";
    }
    return item->print(out);
}

// One part of a node, held by value.
template <class T, class Clone = deepCopyClone>
class HasA {
public:
    using Item = T;

    HasA() = default;
    explicit HasA(const T& item) : M_item(item) {}

    void set(const T& item) { M_item = item; }
    T get() const { return M_item; }
    const T& getRef() const { return M_item; }
    T& getRef() { return M_item; }

private:
    T M_item{};
};

// One owned part of a node, which may be absent.
template <class X, class Clone>
class HasA<std::unique_ptr<X>, Clone> {
public:
    using Item = std::unique_ptr<X>;

    void set(std::unique_ptr<X> item) { M_item = std::move(item); }

protected:
    HasA() = default;
    explicit HasA(std::unique_ptr<X> item) : M_item(std::move(item)) {}
    HasA(const HasA& other) : M_item(detail::cloneOrNull<X, Clone>(other.M_item.get())) {}
    HasA& operator=(const HasA& other)
    {
        if (this != &other) {
            M_item = detail::cloneOrNull<X, Clone>(other.M_item.get());
        }
        return *this;
    }
    ~HasA() = default;

    X* get() { return M_item.get(); }
    const X* get() const { return M_item.get(); }
    const X& getRef() const { return *M_item; }
    std::unique_ptr<X> detach() { return std::move(M_item); }

private:
    std::unique_ptr<X> M_item;
};

// A list of parts of a node, held by value.
template <class T, class Clone = deepCopyClone>
class HasMany {
public:
    using Item = T;
    using Storage = std::list<T>;

    HasMany() = default;
    explicit HasMany(const Storage& items) : M_items(items) {}

    void push_front(const T& item) { M_items.push_front(item); }
    void push_back(const T& item) { M_items.push_back(item); }
    void clear() { M_items.clear(); }

    const Storage& get() const { return M_items; }
    Storage& get() { return M_items; }

private:
    Storage M_items;
};

// An owned list of parts of a node; an element may be null.
template <class X, class Clone>
class HasMany<std::unique_ptr<X>, Clone> {
public:
    using Item = std::unique_ptr<X>;
    using Storage = std::list<X*>;

    HasMany() = default;
    // Takes over the pointers given.
    explicit HasMany(const Storage& items) : M_items(items) {}
    HasMany(const HasMany& other) { copyFrom(other); }
    HasMany& operator=(const HasMany& other)
    {
        if (this != &other) {
            deleteAll();
            copyFrom(other);
        }
        return *this;
    }
    ~HasMany() { deleteAll(); }

    void push_front(std::unique_ptr<X> item)
    {
        M_items.push_front(item.get());
        item.release();
    }
    void push_back(std::unique_ptr<X> item)
    {
        M_items.push_back(item.get());
        item.release();
    }
    // Deletes every element.
    void clear() { deleteAll(); }

    const Storage& get() const { return M_items; }
    Storage& get() { return M_items; }

private:
    void copyFrom(const HasMany& other)
    {
        for (const X* item : other.M_items) {
            push_back(detail::cloneOrNull<X, Clone>(item));
        }
    }
    void deleteAll()
    {
        for (X* item : M_items) {
            delete item;
        }
        M_items.clear();
    }

    Storage M_items;
};

// A fixed number of parts of a node, held by value.
template <class T, unsigned N, class Clone = deepCopyClone>
class HasN {
public:
    using Item = T;

    void set(const T& item, const unsigned int& i) { M_items[i] = item; }
    T get(const unsigned int& i) const { return M_items[i]; }
    const T& getRef(const unsigned int& i) const { return M_items[i]; }

private:
    std::array<T, N> M_items{};
};

// A fixed number of owned parts of a node; each may be absent.
template <class X, unsigned N, class Clone>
class HasN<std::unique_ptr<X>, N, Clone> {
public:
    using Item = std::unique_ptr<X>;

    void set(std::unique_ptr<X> item, const unsigned int& i) { M_items[i] = std::move(item); }

protected:
    HasN() = default;
    HasN(const HasN& other)
    {
        for (unsigned int i = 0; i < N; ++i) {
            M_items[i] = detail::cloneOrNull<X, Clone>(other.M_items[i].get());
        }
    }
    HasN& operator=(const HasN& other)
    {
        if (this != &other) {
            for (unsigned int i = 0; i < N; ++i) {
                M_items[i] = detail::cloneOrNull<X, Clone>(other.M_items[i].get());
            }
        }
        return *this;
    }
    ~HasN() = default;

    X* get(const unsigned int& i) { return M_items[i].get(); }
    const X* get(const unsigned int& i) const { return M_items[i].get(); }
    const X& getRef(const unsigned int& i) const { return *M_items[i]; }
    std::unique_ptr<X> detach(const unsigned int& i) { return std::move(M_items[i]); }

private:
    std::array<std::unique_ptr<X>, N> M_items;
};

}  // namespace util
}  // namespace ruda

// Defines what every node kind of a family has alike: its destructor, its deep
// copy as the family's owning pointer, and its two accepts. Used inside the
// family's namespace. The copy is owned under the family's base from the
// start, so a family's source makes one owning pointer type, not one per kind.
#define RUDA_CLANG_NODE_COMMON(Base, Kind)                                                         \
    Kind::~Kind() = default;                                                                       \
    std::unique_ptr<Base> Kind::deepCopy() const                                                   \
    {                                                                                              \
        return std::unique_ptr<Base>(new Kind(*this));                                             \
    }                                                                                              \
    void Kind::accept(Visitor& v)                                                                  \
    {                                                                                              \
        v.startVisit(this);                                                                        \
    }                                                                                              \
    void Kind::accept(ConstVisitor& v) const                                                       \
    {                                                                                              \
        v.startVisit(this);                                                                        \
    }
