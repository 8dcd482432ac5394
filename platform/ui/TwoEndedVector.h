#pragma once
// A vector with spare room at its front as well as at its back, so that it
// grows cheaply at both ends. The window layer keeps its lists in z-order
// in it: new windows go to the bottom (the back) and windows brought to the
// top, or given a new parent, to the front. A page of thousands of rows
// gives each row's window, made on its own, the page as parent, and a
// plain vector moved every row placed before at each of them. A std::deque
// would allocate a block for every window, most of which have few children
// or none; this list allocates nothing while it never held anything, then
// one block, as a vector does.
//
// Contract:
// - Iterators are pointers; an insert or an erase may move every element,
//   as a vector's may (loops that change the list walk a copy).
// - An insert or an erase moves the elements between its place and the
//   nearer end, so both ends take and give elements in a few steps. Only
//   when that end has no room left do all of them move, within the block
//   or into a new one, about as seldom as a growing vector moves them.
// - A list that only grows at its back keeps no room at its front, and
//   the other way round: room goes to the end that asked for it, and an
//   end keeps at most half of the room of a new block.
// - A copy holds exactly its elements, without spare room.
// - Elements are trivially copyable (pointers, numbers): they are moved as
//   bytes and never destroyed.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <utility>

namespace plat {

template <typename T>
class CTwoEndedVector {
    static_assert(std::is_trivially_copyable_v<T>, "elements are moved as bytes");

public:
    using value_type = T;
    using size_type = std::size_t;
    using iterator = T*;
    using const_iterator = const T*;
    using reverse_iterator = std::reverse_iterator<iterator>;
    using const_reverse_iterator = std::reverse_iterator<const_iterator>;

    CTwoEndedVector() = default;
    CTwoEndedVector(std::initializer_list<T> items) { CopyFrom(items.begin(), items.size()); }
    CTwoEndedVector(const CTwoEndedVector& other) { CopyFrom(other.begin(), other.size()); }
    CTwoEndedVector(CTwoEndedVector&& other) noexcept
        : m_data(std::exchange(other.m_data, nullptr)),
          m_capacity(std::exchange(other.m_capacity, 0)),
          m_first(std::exchange(other.m_first, 0)),
          m_size(std::exchange(other.m_size, 0))
    {
    }
    CTwoEndedVector& operator=(CTwoEndedVector other) noexcept
    {
        std::swap(m_data, other.m_data);
        std::swap(m_capacity, other.m_capacity);
        std::swap(m_first, other.m_first);
        std::swap(m_size, other.m_size);
        return *this;
    }
    ~CTwoEndedVector() { Free(m_data, m_capacity); }

    iterator begin() { return m_data + m_first; }
    iterator end() { return begin() + m_size; }
    const_iterator begin() const { return m_data + m_first; }
    const_iterator end() const { return begin() + m_size; }
    reverse_iterator rbegin() { return reverse_iterator(end()); }
    reverse_iterator rend() { return reverse_iterator(begin()); }
    const_reverse_iterator rbegin() const { return const_reverse_iterator(end()); }
    const_reverse_iterator rend() const { return const_reverse_iterator(begin()); }

    size_type size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    // The room the list holds, spare room at both ends included.
    size_type capacity() const { return m_capacity; }
    T& operator[](size_type place) { return begin()[place]; }
    const T& operator[](size_type place) const { return begin()[place]; }
    T& front() { return *begin(); }
    const T& front() const { return *begin(); }
    T& back() { return end()[-1]; }
    const T& back() const { return end()[-1]; }

    void push_front(T item)
    {
        if (FrontRoom() == 0)
            MakeRoom(true);
        --m_first;
        ++m_size;
        front() = item;
    }
    void push_back(T item)
    {
        if (BackRoom() == 0)
            MakeRoom(false);
        ++m_size;
        back() = item;
    }

    // Before `place`; the iterator names the new element.
    iterator insert(const_iterator place, T item)
    {
        const size_type at = Offset(place);
        const bool nearFront = at < m_size - at;
        if ((nearFront ? FrontRoom() : BackRoom()) == 0)
            MakeRoom(nearFront);
        T* const slot = nearFront ? OpenTowardsFront(at) : OpenTowardsBack(at);
        *slot = item;
        return slot;
    }

    // The iterator names the element that followed the erased one.
    iterator erase(const_iterator place)
    {
        const size_type at = Offset(place);
        T* const first = begin();
        if (at < m_size - 1 - at) {
            std::copy_backward(first, first + at, first + at + 1);
            ++m_first;
        } else {
            std::copy(first + at + 1, end(), first + at);
        }
        --m_size;
        return begin() + at;
    }

private:
    // Sizes are kept in 32 bits: a window keeps its list in 24 bytes, as it
    // kept its vector.
    using Count = std::uint32_t;

    size_type Offset(const_iterator place) const { return static_cast<size_type>(place - begin()); }
    size_type FrontRoom() const { return m_first; }
    size_type BackRoom() const { return m_capacity - m_first - m_size; }

    // Moves the elements before `at` one place towards the front.
    T* OpenTowardsFront(size_type at)
    {
        T* const first = begin();
        std::copy(first, first + at, first - 1);
        --m_first;
        ++m_size;
        return begin() + at;
    }

    // Moves the elements from `at` on one place towards the back.
    T* OpenTowardsBack(size_type at)
    {
        T* const slot = begin() + at;
        std::copy_backward(slot, end(), end() + 1);
        ++m_size;
        return slot;
    }

    // Gives the end that ran out some room: the block's own spare room when
    // the other end holds much of it, else a block twice the elements. The
    // other end keeps its room up to half of the spare room, so a list
    // growing at both ends keeps room at both.
    void MakeRoom(bool atFront)
    {
        const size_type spare = m_capacity - m_size;
        const bool reuse = spare > m_size / 4;
        const size_type capacity = reuse ? m_capacity : std::max<size_type>(2, 2 * m_size);
        if (capacity > std::numeric_limits<Count>::max())
            throw std::length_error("CTwoEndedVector: too many elements");
        const size_type newSpare = capacity - m_size;
        const size_type otherRoom = std::min(atFront ? BackRoom() : FrontRoom(), newSpare / 2);
        const size_type first = atFront ? newSpare - otherRoom : otherRoom;
        if (reuse) {
            T* const from = begin();
            if (first < m_first)
                std::copy(from, from + m_size, m_data + first);
            else
                std::copy_backward(from, from + m_size, m_data + first + m_size);
        } else {
            T* const data = std::allocator<T>().allocate(capacity);
            std::uninitialized_copy(begin(), end(), data + first);
            Free(m_data, m_capacity);
            m_data = data;
            m_capacity = static_cast<Count>(capacity);
        }
        m_first = static_cast<Count>(first);
    }

    void CopyFrom(const T* items, size_type count)
    {
        if (count == 0)
            return;
        if (count > std::numeric_limits<Count>::max())
            throw std::length_error("CTwoEndedVector: too many elements");
        m_data = std::allocator<T>().allocate(count);
        std::uninitialized_copy(items, items + count, m_data);
        m_capacity = static_cast<Count>(count);
        m_size = static_cast<Count>(count);
    }

    static void Free(T* data, size_type capacity)
    {
        if (data)
            std::allocator<T>().deallocate(data, capacity);
    }

    T* m_data = nullptr;
    Count m_capacity = 0;
    Count m_first = 0;
    Count m_size = 0;
};

class CWindow;
// Windows in z-order, the top first: a window's children, a thread's top-level windows.
using CWindowList = CTwoEndedVector<CWindow*>;

} // namespace plat
