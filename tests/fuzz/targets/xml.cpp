/*
 * Plays the input through a lenient and a strict XML parser on a small stack, where deep recursion
 * shows. The lenient one also has a subtree copied into a second document, which a separate strict
 * check must accept.
 */
#include "tests/fuzz/Target.h"
#include "tests/support/SmallStack.h"
#include "tests/support/StrictXml.h"
#include "utils/xml/XMLParser1.h"
#include "utils/xml/XMLParser2.h"
#include "utils/xml/XMLText.h"

using FenwoUtils::XMLNodeHandle;

// Whatever either parser takes, it writes as text that XML can carry; what the strict one writes, it reads again.
void fuzz(const std::string& input) {
    support::runOnASmallStack([&] {
        FenwoUtils::XMLParser2 lenient;
        std::string written;
        if (lenient.initWithXMLString(input) && lenient.getXMLString(written))
            require(FenwoUtils::isXMLText(written), "the lenient parser writes what XML can carry");
        XMLNodeHandle root = nullptr;
        if (lenient.getRootNode(root)) {
            lenient.text("//*[last()]");
            FenwoUtils::XMLParser2 published;
            // Picks an element directly below the root. Without one there is nothing to copy and
            // the block is skipped.
            XMLNodeHandle copy = lenient.getNodeForXQuery("/*/*");
            if (published.initWithXMLString("<data/>") && copy &&
                published.addChildToNode(copy, published.getNodeForXQuery("/data"))) {
                // This has to come after the copy is in its new document and before that document
                // is written.
                published.keepWhatNamespacesRead(copy);
                published.getXMLString(written);
                require(!support::strictXmlComplaint(written), "a copy that keeps what namespaces read reads strictly");
            }
            // A node put under itself is the case where copying could chase its own growing tail;
            // surviving it is enough.
            lenient.addChildToNode(root, root);
        }

        FenwoUtils::XMLParser1 strict;
        if (!strict.initWithXMLString(input) || !strict.getXMLString(written))
            return;
        std::string value;
        strict.stringValueForXQuery("string(/)", value);
        // Bounds what entities may expand to: 100 bytes of input allow a value of 464.
        require(value.size() <= 4 * input.size() + 64, "a value grows no larger than a small multiple of the input");
        FenwoUtils::XMLParser1 again;
        require(again.initWithXMLString(written), "the strict parser reads what it wrote");
    });
}
