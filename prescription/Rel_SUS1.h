#pragma once
// The public health system's request for an exam or procedure: the
// patient's identity and address once, one box per requested exam of a
// prescription (by code) and the requesting professional.
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <functional>
#include <memory>

namespace db {
class Query;
}
namespace report {
class Report;
struct Document;
}

class TRel_SUS1 {
public:
    TRel_SUS1();
    ~TRel_SUS1();

    // The requests printed: those of prescription `Nota` (all, or only the
    // selected ones).
    int Nota = 0;
    bool SoSelecionados = true;
    QString w_Nome;            // the requesting professional
    bool MostraCampo = false;  // kept for openers; the form does not read it

    std::unique_ptr<report::Report> monta();
    void Preview();
    std::function<void(const report::Document&)> mostra;

private:
    std::unique_ptr<db::Query> CPS6;
};
