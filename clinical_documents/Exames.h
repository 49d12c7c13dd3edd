#pragma once
// The exam and procedure request print of one attendance: company header,
// patient block with the attendance's Code 128 barcode, the requests grouped
// by service kind with their justifications, and the signature block.
#include <QtCore/QString>
#include <QtGui/QImage>
#include <memory>

namespace db {
class Query;
}
namespace report {
class Report;
}

class TExames {
public:
    TExames();
    ~TExames();

    // Set by the opener before printing.
    double NUMCPS = 0;     // the attendance
    double MedRespon = 0;  // the requesting physician
    double NotaMed = 0;    // above 0: only the requests of that prescription
    QString Tipo = QStringLiteral("T");  // one service kind, or "T" for all
    QImage Assinatura;

    // The caption of a service kind's group; empty for unknown kinds.
    static QString NomeGrupo(const QString& tipo);
    // The attendance number as the barcode carries it: 12 digits.
    QString codigoBarras() const;

    void Preview();
    void Print();
    bool exportaPdf(const QString& arquivo, QString* erro = nullptr);

    // Builds the report over the requests (positions the shared attendance
    // and patient first). The query lives as long as this form.
    std::unique_ptr<report::Report> monta();

private:
    std::unique_ptr<db::Query> CPS6;
};

TExames& Exames();
