#pragma once

#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QStringView>

#include <optional>

// The sections of the main window, in sidebar order. Converts to and from its
// enumerator, so `section == AppSection::today` and `switch (section)` work.
class AppSection {
    Q_GADGET
public:
    enum Case { today, bookings, types, availability, polls, insights };
    Q_ENUM(Case)

    constexpr AppSection(Case value = today) noexcept : m_case(value) {}
    constexpr operator Case() const noexcept { return m_case; }

    // In sidebar order.
    static const QList<AppSection> &allCases();
    // Exactly the six raw values; any other text (also "Today") gives none.
    static std::optional<AppSection> fromRawValue(QStringView raw);

    QString rawValue() const;
    QString id() const { return rawValue(); }
    QString title() const;
    // Symbol name; the icon table of the views maps it to a glyph.
    QString symbol() const;
    // The 1-based position; the digit key used with Ctrl.
    int shortcut() const;

private:
    Case m_case;
};

size_t qHash(AppSection section, size_t seed = 0) noexcept;

Q_DECLARE_METATYPE(AppSection)
