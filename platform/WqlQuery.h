#pragma once
// The part of WQL that a data query of this system uses:
//   SELECT * | <property>[, <property>...] FROM <class>
//       [WHERE <property> = | <> <literal> [AND ...]]
// Literals are texts in single or double quotes (a backslash takes the next
// character as it is), whole numbers, TRUE, FALSE and NULL. Keywords, class
// and property names are read without regard to case. Anything else, text
// left after the query included, makes the query invalid: a value inserted
// into a query can never widen what it selects.

#include "platform/Wmi.h"

#include <vector>

namespace platform {

class WqlQuery {
public:
    // kWmiOk, kWmiInvalidQueryType when the text is no SELECT, or
    // kWmiInvalidQuery.
    long Parse(const wxString& wql);

    const wxString& GetClass() const { return class_; }

    // The text as a quoted literal that a query reads back as it is, so
    // that a value from outside stays one value.
    static wxString Quote(const wxString& text);

    // The rows of the class (each holding every property of `properties`)
    // that the conditions select, cut to the selected properties.
    // kWmiInvalidQuery when the query names a property the class lacks.
    long Select(const wxArrayString& properties, const std::vector<WmiRow>& rows, std::vector<WmiRow>& selected) const;

private:
    struct Literal {
        enum class Kind { Text, Number, Boolean, Null } kind = Kind::Null;
        wxString text;
        long long number = 0;
    };
    struct Condition {
        wxString property;
        bool equal = true;
        Literal literal;
    };

    static bool Matches(const WmiValue& value, const Literal& literal);

    wxString class_;
    wxArrayString selected_;  // empty for "*"
    std::vector<Condition> conditions_;
};

}  // namespace platform
