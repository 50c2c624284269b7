/*
 * Sends typed chat messages and lists the ones that arrive. OnSendText shortens the text, drops
 * blank input and emits the rest, but adds nothing to the list; entries come only through
 * OnPullText. That method puts a new entry and its spacer at the front of the children, then lays
 * out the whole list again. Child order is therefore the display order, and nothing else stores
 * it.
 */
#include "game/online/panel_chat.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/online/network_client.h"
#include "game/online/wire_records.h"

using engine::GameObject;

namespace Project::Game {

namespace {

bool Blank(const std::string& text) {
    // An empty text counts as blank too. Only these four characters are tested, so other Unicode
    // spaces count as content.
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; });
}

// Cuts a UTF-8 text after at most limit characters.
std::string Cut(const std::string& text, std::size_t limit) {
    std::size_t chars = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Bytes of the form 10xxxxxx continue a character, so only the others are counted. With a
        // limit of 2, "aéb" is cut at byte 3, where "b" starts, and the two bytes of "é" stay
        // together.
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
    rect.anchorMin = engine::Vector2(0.0f, 1.0f);
    rect.anchorMax = engine::Vector2(1.0f, 1.0f);
    // With the pivot and both anchors at the top, a row's anchored y is its top edge measured from
    // the top of the list. The anchors span the width, so a width delta of 0 fills it.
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
    // Cut before the blank test: 200 spaces followed by a word become blank and are not sent.
    const std::string text = Cut(field->text(), kMaxChars);
    // The field is emptied before the remaining checks, so blank input is cleared as well, and so
    // is text typed while there is no client.
    field->SetTextWithoutNotify("");
    if (Blank(text)) return;
    Networking::Message message;
    message.text = text;
    if (Networking::NetworkClient* client = Networking::NetworkClient::instance.Get()) client->Emit("sendMessage", message.ToJson());
}

engine::Color PanelChat::EntryColor(const std::string& from) const {
    // With the default colour (0.2, 0.3, 0.4) the player's own entries get (0.0, 0.5, 0.6) and the
    // same alpha.
    if (from == "You") return engine::Color(0.0f, colorchat.g + 0.2f, colorchat.b + 0.2f, colorchat.a);
    return colorchat;
}

void PanelChat::OnPullText(const std::string& from, const std::string& description) {
    GameObject* content = contentChat.Get();
    if (!content) return;
    // The sender in bold, then the text as typed: what the player types is never read as tags.
    GameObject& entry = Row(*content, "Message", entryHeight);
    GameObject& sender = GameObject::Create("From", &entry.transform());
    {
        auto& rect = sender.AddComponent<engine::ui::RectTransform>();
        rect.anchorMin = engine::Vector2(0.0f, 0.0f);
        // The sender takes the left 30 percent of the row; the body starts at the same 0.3, so the
        // two never overlap.
        rect.anchorMax = engine::Vector2(0.3f, 1.0f);
        rect.sizeDelta = engine::Vector2(0.0f, 0.0f);
        auto& label = sender.AddComponent<engine::ui::Text>();
        label.text = from + ":";
        label.richText = false;
        label.bold = true;
        label.fontSize = fontSize;
        label.alignment = engine::ui::TextAnchor::MiddleLeft;
        label.color = EntryColor(from);
        label.raycastTarget = false;
    }
    GameObject& body = GameObject::Create("Text", &entry.transform());
    {
        auto& rect = body.AddComponent<engine::ui::RectTransform>();
        rect.anchorMin = engine::Vector2(0.3f, 0.0f);
        rect.anchorMax = engine::Vector2(1.0f, 1.0f);
        rect.sizeDelta = engine::Vector2(0.0f, 0.0f);
        auto& label = body.AddComponent<engine::ui::Text>();
        label.text = description;
        label.richText = false;
        label.fontSize = fontSize;
        label.alignment = engine::ui::TextAnchor::MiddleLeft;
        label.color = EntryColor(from);
        label.raycastTarget = false;
    }
    entry.transform().SetSiblingIndex(0);
    GameObject& spacer = Row(*content, "Spacer", spacerHeight);
    // This pushes the new entry to index 1, giving spacer, entry, older spacer, older entry.
    spacer.transform().SetSiblingIndex(0);
    // Rows stack from the top, newest first; those that no longer fit the list are hidden.
    float y = 0.0f;
    engine::Transform& t = content->transform();
    // Every row moves down when one is added, so all positions are summed afresh. With the default
    // heights the tops lie at 0, -10, -80 and -90.
    for (std::size_t i = 0; i < t.childCount(); ++i) {
        GameObject& row = t.GetChild(i)->gameObject();
        if (auto* rect = row.GetComponent<engine::ui::RectTransform>()) {
            rect->anchoredPosition = engine::Vector2(0.0f, -y);
            y += rect->sizeDelta.y;
            // A row shows only if its bottom edge fits; the extra 0.5 absorbs rounding in the sum.
            // At a visible height of 160 two default pairs fit exactly, and the third spacer,
            // ending at 170, is hidden. Hidden rows remain children of the list.
            row.SetActive(visibleHeight <= 0.0f || y <= visibleHeight + 0.5f);
        }
    }
}

}  // namespace Project::Game
