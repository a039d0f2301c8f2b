/*
 * Turns a person's stored contact data into plain values for display, without widgets or kept
 * state. contactLinks builds an address for each contact and passes it through addLink, which
 * drops what Qt's parser rejects, so the result can be shorter than the stored contacts and
 * positions in the two need not match.
 */
#include "Vevu/screens/people/PersonDetails.hpp"

#include <QStringList>
#include <QUrl>

namespace vevu::person_details {

namespace {

// What the platform's URL parser accepts as a whole address.
bool parses(const std::string& url) {
    // Strict mode rejects a malformed address, where Qt's default mode would try to repair it.
    return !url.empty() && QUrl(QString::fromStdString(url), QUrl::StrictMode).isValid();
}

void addLink(std::vector<ContactLink>& links, std::string text, std::string label, std::string url) {
    if (!parses(url)) return;
    links.push_back({std::move(text), std::move(label), std::move(url)});
}

}  // namespace

std::string phoneURL(std::string_view number) {
    QString kept = QStringLiteral("tel:");
    // Decoding to UTF-32 makes each step one whole character, so a digit stored as a surrogate
    // pair is not split. "+1 (555) 010-2" becomes "tel:+15550102".
    for (const char32_t character : QString::fromUtf8(number.data(), static_cast<qsizetype>(number.size())).toUcs4()) {
        if (character == U'+' || QChar::isNumber(character)) kept += QString::fromUcs4(&character, 1);
    }
    return kept.toStdString();
}

std::string websiteURL(std::string_view website) {
    if (website.find("://") != std::string_view::npos) return std::string(website);
    return "https://" + std::string(website);
}

std::vector<ContactLink> contactLinks(const VaultPerson& person) {
    std::vector<ContactLink> links;
    for (const LabeledContact& email : person.labeledEmails) {
        addLink(links, email.value, email.label, "mailto:" + email.value);
    }
    for (const LabeledContact& phone : person.phones) addLink(links, phone.value, phone.label, phoneURL(phone.value));
    for (const std::string& website : person.websites) addLink(links, website, "website", websiteURL(website));
    return links;
}

QString subtitle(const VaultPerson& person) {
    QStringList parts;
    for (const std::optional<std::string>& part : {person.title, person.company}) {
        if (part) parts << QString::fromStdString(*part);
    }
    return parts.join(QStringLiteral(", "));
}

QString fileCount(std::size_t files) {
    if (files == 0) return {};
    if (files == 1) return QStringLiteral("1 file");
    return QString::number(files) + QStringLiteral(" files");
}

}  // namespace vevu::person_details
