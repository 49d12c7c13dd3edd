#pragma once
// "PROTOCOLO DE PESQUISA - UTI": the APACHE research protocol on paper, one
// page of fixed captions and blanks filled in by hand; nothing is read
// from a record.
#include <QtCore/QObject>

namespace report {
struct Document;
}

class TQRApache : public QObject {
    Q_OBJECT
public:
    explicit TQRApache(QObject* parent = nullptr);
    ~TQRApache() override;

    // The blank protocol under the current company's heading.
    report::Document QuickRep1();
};
