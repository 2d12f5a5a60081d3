#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

// What the page's own style blocks say about showing elements: the display
// and visibility declarations of simple rules ("td", ".c", "#i", "td.c"),
// outside @media and other at-rules. External style sheets are not read.
// Between rules the more specific one wins, between equal ones the later;
// an inline style beats them all, as in a browser.
class StyleRules {
public:
    // Reads every <style> block of a page (UTF-8), also those after the
    // elements they style.
    void readPage(std::string_view html);
    // Reads the text of one style block.
    void readSheet(std::string_view css);

    bool empty() const { return m_classes.empty() && m_ids.empty() && m_elements.empty(); }

    // Whether an element is hidden. name: lower-case element name; classes:
    // the class attribute; style: the inline style; hiddenAttribute: the
    // element carries the "hidden" attribute (a default the rules override).
    bool hides(std::string_view name, std::string_view classes, std::string_view id, std::string_view style,
               bool hiddenAttribute) const;

    // The inline style alone (no rules): whether it hides its element.
    static bool styleHides(std::string_view style);

private:
    // One property as a rule sets it: 0 = not set, 1 = hide, 2 = show;
    // order tells later rules from earlier ones.
    struct Value {
        uint8_t state = 0;
        uint32_t order = 0;
    };
    struct Effect {
        Value display, visibility;
    };
    struct Pick {
        uint8_t state = 0;
        int specificity = -1;
        uint32_t order = 0;
        void offer(const Value &v, int specificity);
    };
    static Effect declarations(std::string_view block, uint32_t order);
    void addRule(std::string_view selectors, const Effect &effect);

    std::unordered_map<std::string, Effect> m_classes;  // "c"
    std::unordered_map<std::string, Effect> m_ids;      // "i"
    std::unordered_map<std::string, Effect> m_elements; // "td" and "td.c"
    uint32_t m_order = 0;
    size_t m_rules = 0;
    bool m_inMedia = false; // reading the rules of an @media block
};
