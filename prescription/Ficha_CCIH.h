#pragma once
// The one-page print of an antimicrobial request (CCIH): the committee's
// form with the patient, the requested antimicrobials, the clinical data,
// the committee's opinion and the two signature blocks.
#include <QtCore/QString>
#include <functional>
#include <memory>

namespace db {
class Query;
}
namespace report {
class Report;
struct Document;
}

namespace fichaccih {
// The label of an infection-site code ("B" "IVAS"); empty for another value.
QString Infeccao(const QString& codigo);
// "DM, HAS, QUIMOTERAPIA, IRENAL, CORTICOIDES, OUTROS" for the flags set, in that order.
QString Comorbidades(bool dm, bool has, bool quimio, bool irenal, bool corticoide, bool outra);
}  // namespace fichaccih

class TFicha_CCIH {
public:
    TFicha_CCIH();
    ~TFicha_CCIH();

    int Indice = 0;    // the request
    QString varcps;    // its attendance

    std::unique_ptr<report::Report> monta();
    void Preview();
    void Print();
    bool exportaPdf(const QString& arquivo, QString* erro = nullptr);
    // How a finished print is shown (printed when direto); tests replace it.
    std::function<void(const report::Document&, bool direto)> mostra;

private:
    std::unique_ptr<db::Query> m_ccih, m_paciente;
};
