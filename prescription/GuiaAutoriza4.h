#pragma once
// The insurer's authorisation guide for the exams and therapies of an
// attendance ("GUIA DE AUTORIZAÇÃO PARA EXAMES/TERAPIA"): the insured
// person, the clinical history, the requesting physician, the diagnosis,
// the exam requests (CPS6) by procedure name, the responsible physician's
// signature and the insurer's empty block. Reads the attendance where the
// shared attendance record stands.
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

class TGuiaAutoriza4 {
public:
    TGuiaAutoriza4();
    ~TGuiaAutoriza4();

    // Filled at each print.
    QString w_MedicoSol, w_Cremeb, w_Cid10;
    QImage Assinatura;

    std::unique_ptr<report::Report> monta();
    void Preview();
    // Tests replace it.
    std::function<void(const report::Document&)> mostra;

private:
    std::unique_ptr<db::Query> CPS6;
};
