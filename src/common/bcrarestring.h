// A text member that most objects leave empty.
//
// A QString takes three pointers even while it is empty; this takes one, and holds a
// non-empty text in a block of its own. A large skin holds hundreds of thousands of
// elements, each with a dozen texts (CSS, ARIA, notes) that almost none of them sets, and
// those empty texts took a few hundred bytes of every element.
//
// An empty text and a null text read alike: both read as a null QString.
#pragma once

#include <QLatin1String>
#include <QString>

#include <memory>

class BcRareString
{
public:
    BcRareString() = default;
    explicit BcRareString(const QString &text) { assign(text); }
    BcRareString(const BcRareString &other)
        : m_text(other.m_text ? std::make_unique<QString>(*other.m_text) : nullptr)
    {
    }
    BcRareString(BcRareString &&other) noexcept = default;
    ~BcRareString() = default;

    BcRareString &operator=(const BcRareString &other)
    {
        assign(other.toString());
        return *this;
    }
    BcRareString &operator=(BcRareString &&other) noexcept = default;
    BcRareString &operator=(const QString &text)
    {
        assign(text);
        return *this;
    }

    const QString &toString() const { return m_text ? *m_text : s_empty; }
    operator const QString &() const { return toString(); }
    bool isEmpty() const { return !m_text; }

    friend bool operator==(const BcRareString &a, const BcRareString &b) { return a.toString() == b.toString(); }
    friend bool operator!=(const BcRareString &a, const BcRareString &b) { return !(a == b); }
    friend bool operator==(const BcRareString &a, const QString &b) { return a.toString() == b; }
    friend bool operator!=(const BcRareString &a, const QString &b) { return !(a == b); }
    friend bool operator==(const QString &a, const BcRareString &b) { return b == a; }
    friend bool operator!=(const QString &a, const BcRareString &b) { return !(b == a); }
    friend bool operator==(const BcRareString &a, QLatin1String b) { return a.toString() == b; }
    friend bool operator!=(const BcRareString &a, QLatin1String b) { return !(a == b); }

private:
    void assign(const QString &text)
    {
        // The block is reused while the text stays non-empty; `text` may be the block's own.
        if (text.isEmpty())
            m_text.reset();
        else if (m_text)
            *m_text = text;
        else
            m_text = std::make_unique<QString>(text);
    }

    // Constant-initialised (QString's default constructor is constexpr), so reading an
    // empty text costs no guard.
    static inline const QString s_empty;

    std::unique_ptr<QString> m_text;
};

static_assert(sizeof(BcRareString) == sizeof(void *), "a rare text takes one pointer");
