/*
 * Sends what the player types and lists the messages that arrive. OnSendText only sends; an entry
 * appears when OnPullText is called, for the player's own messages too. OnPullText builds a row
 * with two labels, measures the wrapped text to set the row's height, and puts the row and then a
 * spacer at the top. LayOutEntries then places the rows again and adjusts the scroll area, relying
 * on the two newest rows being the first two children.
 */
#include "game/online/panel_chat.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/text_metrics.h"
#include "game/online/network_client.h"
#include "game/online/wire_records.h"

using engine::GameObject;

namespace Project::Game {

namespace {

// An empty text counts as blank too, since all_of is true for an empty range. Only these four
// characters are tested, so other Unicode spaces count as content.
bool Blank(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; });
}

// Cuts a UTF-8 text after at most limit characters.
std::string Cut(const std::string& text, std::size_t limit) {
    std::size_t chars = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Bytes of the form 10xxxxxx continue a character, so only the others are counted, and the
        // cut falls in front of a character's first byte. With limit 2, "aéb" has the bytes a, C3,
        // A9, b: the count is 2 when b is reached at index 3, and the three bytes of "aé" are
        // returned.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            if (chars == limit) return text.substr(0, i);
            ++chars;
        }
    }
    return text;
}

// A full-width row of the given height inside the list.
GameObject& Row(GameObject& content, const std::string& name, float height) {
    GameObject& row = GameObject::Create(name, &content.transform());
    auto& rect = row.AddComponent<engine::ui::RectTransform>();
    // Anchored to both sides of the parent's top edge, so a width of 0 in sizeDelta means the
    // parent's full width. The pivot on the top edge lets LayOutEntries give a row's top directly
    // as its position.
    rect.anchorMin = engine::Vector2(0.0f, 1.0f);
    rect.anchorMax = engine::Vector2(1.0f, 1.0f);
    rect.pivot = engine::Vector2(0.5f, 1.0f);
    rect.sizeDelta = engine::Vector2(0.0f, height);
    return row;
}

}  // namespace

void PanelChat::Start() {
    instance = this;
    engine::Provider<RoomChatView>::Set(*this, *this);
}

void PanelChat::OnSendText() {
    engine::ui::InputField* field = inputChat.Get();
    if (!field || field->text().empty()) return;
    const std::string text = Cut(field->text(), kMaxChars);
    // Emptied before the blank test, so a message of spaces also leaves the field. The test looks
    // at the cut text, which is what would be sent: 200 spaces followed by a word send nothing.
    field->SetTextWithoutNotify("");
    if (Blank(text)) return;
    Networking::Message message;
    message.text = text;
    if (Networking::NetworkClient* client = Networking::NetworkClient::instance.Get()) client->Emit("sendMessage", message.ToJson());
}

engine::Color PanelChat::EntryColor(const std::string& from) const {
    // Drops the red and raises green and blue by 0.2: the default (0.2, 0.3, 0.4) becomes (0, 0.5,
    // 0.6). The alpha stays.
    if (from == "You") return engine::Color(0.0f, colorchat.g + 0.2f, colorchat.b + 0.2f, colorchat.a);
    return colorchat;
}

namespace {

engine::ui::Text& EntryLabel(GameObject& entry, const std::string& name, float fromShare, float toShare, const std::string& text,
                             int fontSize, const engine::Color& color, bool bold) {
    GameObject& object = GameObject::Create(name, &entry.transform());
    auto& rect = object.AddComponent<engine::ui::RectTransform>();
    // The label is tied to its share of the row on all four sides with no size of its own, so it
    // grows along when OnPullText later sets the row's height. A share of 0.3 gives the sender the
    // left 30% and the message the rest.
    rect.anchorMin = engine::Vector2(fromShare, 0.0f);
    rect.anchorMax = engine::Vector2(toShare, 1.0f);
    rect.sizeDelta = engine::Vector2(0.0f, 0.0f);
    auto& label = object.AddComponent<engine::ui::Text>();
    label.text = text;
    // What players type is never read as tags.
    label.richText = false;
    label.bold = bold;
    label.fontSize = fontSize;
    label.alignment = engine::ui::TextAnchor::UpperLeft;
    label.color = color;
    label.raycastTarget = false;
    return label;
}

// Canvas units per unit of the label's rectangle.
float CanvasUnitsPer(const engine::ui::Text& label) {
    const auto* canvas = label.gameObject().GetComponentInParent<engine::ui::Canvas>();
    const float scale = canvas ? canvas->scaleFactor() : 1.0f;
    // The inverse of the canvas scale: a scale of 2 gives 0.5. Without a canvas, or with a scale
    // of zero or less, it is 1, which also avoids a division by zero.
    return scale > 0.0f ? 1.0f / scale : 1.0f;
}

}  // namespace

void PanelChat::OnPullText(const std::string& from, const std::string& description) {
    GameObject* content = contentChat.Get();
    if (!content) return;
    // The sender in bold, then the text as typed, wrapped in its column.
    GameObject& entry = Row(*content, "Message", entryHeight);
    const engine::Color color = EntryColor(from);
    engine::ui::Text& sender = EntryLabel(entry, "From", 0.0f, senderShare, from + ":", fontSize, color, true);
    engine::ui::Text& body = EntryLabel(entry, "Text", senderShare, 1.0f, description, fontSize, color, false);
    // The content object must have a RectTransform. Its width, split by senderShare, is what the
    // two texts are wrapped to for measuring.
    const float width = content->GetComponent<engine::ui::RectTransform>()->rect().width;
    const float tallest = std::max(engine::ui::TextMetrics::Height(sender, width * senderShare),
                                   engine::ui::TextMetrics::Height(body, width * (1.0f - senderShare)));
    // The taller label decides, turned into canvas units with 4 units of room, but never under
    // entryHeight. At scale 2 a measured 180 gives 180 * 0.5 + 4 = 94, while 100 gives 54 and so
    // stays at 70.
    entry.GetComponent<engine::ui::RectTransform>()->sizeDelta.y = std::max(entryHeight, tallest * CanvasUnitsPer(body) + 4.0f);
    entry.transform().SetSiblingIndex(0);
    GameObject& spacer = Row(*content, "Spacer", spacerHeight);
    // Moved to the top after the entry, so the order is spacer, entry, older rows.
    spacer.transform().SetSiblingIndex(0);
    LayOutEntries();
}

void PanelChat::LayOutEntries() {
    GameObject* content = contentChat.Get();
    if (!content) return;
    float y = 0.0f, added = 0.0f;
    engine::Transform& t = content->transform();
    for (std::size_t i = 0; i < t.childCount(); ++i) {
        if (auto* rect = t.GetChild(i)->gameObject().GetComponent<engine::ui::RectTransform>()) {
            // Down is negative. With a spacer of 10 and an entry of 94, the tops are at 0 and -10,
            // and the next row starts at -104.
            rect->anchoredPosition = engine::Vector2(0.0f, -y);
            y += rect->sizeDelta.y;
            // The first two children are the spacer and entry just put in, so this is how far the
            // older rows moved down. Adding more rows per message means changing this count too.
            if (i < 2) added += rect->sizeDelta.y;
        }
    }
    if (engine::ui::ScrollArea* area = scroll.Get()) {
        // A reader who scrolled back keeps the lines they read in view; at the top the
        // newest line shows.
        const float before = area->offset();
        area->SetContentHeight(y);
        // A reader at offset 50 goes to 154 when 104 units came in above, so the same lines stay
        // in view.
        if (before > 0.0f) area->SetOffset(before + added);
    }
}

}  // namespace Project::Game
