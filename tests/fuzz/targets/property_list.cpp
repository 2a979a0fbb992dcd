#include "platform/system/PropertyList.h"
#include "tests/fuzz/Target.h"
#include "tests/support/SmallStack.h"

using platform::PropertyList;

// Reads every value, as deep as the list goes, on a stack as small as a host's worker may have.
void fuzz(const std::string& input) {
    support::runOnASmallStack([&] {
        std::vector<PropertyList> unread{PropertyList::parse(input)};
        while (!unread.empty()) {
            const PropertyList list = unread.back();
            unread.pop_back();
            for (const auto& [key, text] : list.textEntries())
                require(list[key].text() == text, "an entry reads as its text");
            for (const PropertyList& item : list.items())
                unread.push_back(item);
        }
    });
}
