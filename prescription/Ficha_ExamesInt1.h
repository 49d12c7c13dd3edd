#pragma once
// The exam-request sheet of an inpatient prescription: the prescription's
// header, attendance, patient, professional and insurer, and its exam and
// procedure requests (those selected for printing), one sheet per group of
// requests, each sheet signed by the prescriber.
#include <QtCore/QString>
#include <QtGui/QImage>
#include <functional>
#include <memory>

namespace db {
class Query;
}
namespace report {
class Report;
struct Document;
}

class TFicha_ExamesInt1 {
public:
    TFicha_ExamesInt1();
    ~TFicha_ExamesInt1();

    // Set by the opener before printing.
    int Nota = 0;                 // the prescription (first parameter of Exames1)
    // The group expression of the sheets: "Exames2.A_TIPO", or with the
    // first 4 or 2 characters of the code ("... + COPY(Exames2.CODIGOAMB,1,4)").
    QString Grupo = QStringLiteral("Exames2.A_TIPO");
    QImage Assinatura;
    bool AssinaturaAtiva = false;
    int Copias = 2;

    // The value of the group expression for a request of that kind and code.
    static QString ValorGrupo(const QString& expressao, const QString& tipo, const QString& codigo);

    std::unique_ptr<report::Report> monta();
    void Preview();
    void Print();
    bool exportaPdf(const QString& arquivo, QString* erro = nullptr);

    // How a finished print is shown: printed (direto) with its copies, or
    // previewed. Tests replace it.
    std::function<void(const report::Document&, bool direto, int copias)> mostra;

private:
    std::unique_ptr<db::Query> Exames1, Exames2;
};
