#include "model/document/ReportsInfoReply.h"

#include <QXmlStreamReader>

namespace {

// The text of the current element (its character data only); the reader
// stands on its end element afterwards.
std::string elementText(QXmlStreamReader& reader)
{
    return reader.readElementText(QXmlStreamReader::SkipChildElements).toStdString();
}

} // namespace

ReportsInfoReply ReportsInfoReply::parse(const std::string& text)
{
    ReportsInfoReply reply;
    if (text.size() > kMaxBytes) {
        reply.error = "the reply is larger than 1 MiB";
        return reply;
    }
    QXmlStreamReader reader(QByteArray::fromRawData(text.data(), static_cast<qsizetype>(text.size())));
    // No DTD is ever followed: a reply that declares one is refused.
    while (!reader.atEnd() && !reader.isStartElement()) {
        reader.readNext();
        if (reader.tokenType() == QXmlStreamReader::DTD) {
            reply.error = "the reply declares a DTD";
            return reply;
        }
    }
    if (!reader.isStartElement()) {
        reply.error = reader.hasError() ? reader.errorString().toStdString() : "the reply has no element";
        return reply;
    }
    if (reader.name() != QLatin1String("root")) {
        reply.error = "the document element is not root";
        return reply;
    }
    while (reader.readNextStartElement()) {
        if (reader.name() == QLatin1String("result")) {
            while (reader.readNextStartElement()) {
                if (reader.name() != QLatin1String("code"))
                    reader.skipCurrentElement();
                else if (elementText(reader) == "-1")
                    reply.serverFailed = true;
            }
        } else if (reader.name() == QLatin1String("study")) {
            Study study;
            while (reader.readNextStartElement()) {
                const auto name = reader.name();
                if (name == QLatin1String("id"))
                    study.id = elementText(reader);
                else if (name == QLatin1String("importance"))
                    study.importance = elementText(reader);
                else if (name == QLatin1String("report_state"))
                    study.reportState = elementText(reader);
                else if (name == QLatin1String("received_state"))
                    study.receivedState = elementText(reader);
                else
                    reader.skipCurrentElement();
            }
            reply.studies.push_back(std::move(study));
        } else {
            reader.skipCurrentElement();
        }
    }
    // The rest of the text must be well-formed too.
    while (!reader.atEnd() && !reader.hasError())
        reader.readNext();
    if (reader.hasError()) {
        reply.error = reader.errorString().toStdString();
        reply.serverFailed = false;
        reply.studies.clear();
        return reply;
    }
    reply.valid = true;
    return reply;
}
