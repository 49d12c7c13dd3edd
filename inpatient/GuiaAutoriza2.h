#pragma once
// "GUIA DE AUTORIZAÇÃO PARA INTERNAÇÃO": the admission (or stay extension)
// request of the current attendance on the insurer's paper, with what the
// request dialog typed. One page.
#include <QtCore/QObject>
#include <QtCore/QString>

namespace report {
struct Document;
}

namespace guiaautoriza2 {

// A procedure code shown with the mask 99.99.999-9 (digits in order, the
// marks between them); empty for an empty code.
QString CodigoMascarado(const QString& codigo);

}  // namespace guiaautoriza2

class TGuiaAutoriza2 : public QObject {
    Q_OBJECT
public:
    explicit TGuiaAutoriza2(QObject* parent = nullptr);
    ~TGuiaAutoriza2() override;

    // The dialog's values for one print.
    QString w_Titulo;  // replaced at print time by config.ini [autorizacao] titulo
    QString w_MedicoSol;
    QString w_Cremeb;
    QString w_Diaria;
    QString w_Memo1;
    bool Prorrogacao = false;  // the "x" beside "Prorrogação", else beside "Internação"
    QString w_CID;
    QString w_Cid10;
    QString w_Codigos;
    QString w_NomeProcedimento;

    // The guide of the attendance CPS1 stands on.
    report::Document Documento();
};
