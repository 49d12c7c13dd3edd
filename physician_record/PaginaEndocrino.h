#pragma once
// The page "Endocrinologia" of the physician's record: the follow-up of a
// patient in the insurer's endocrinopathy programme, one REL_MED_ENDO row
// per attendance (family history, physical examination with the body-mass
// index, examinations, conduct, programme), its two prints and the copy of
// an earlier attendance's row.
#include <QtGui/QImage>
#include <functional>
#include <memory>

#include "physician_record/PaginaRegistro.h"

namespace Ui {
class TPaginaEndocrino;
}
namespace db {
class Query;
}
namespace report {
struct Document;
}

class TPaginaEndocrino : public TPaginaRegistro {
    Q_OBJECT
public:
    explicit TPaginaEndocrino(QWidget* parent = nullptr);
    ~TPaginaEndocrino() override;

    // "Copia Atendimento Anterior": the patient's earlier attendance chosen
    // in the dialog (escolheAnterior) is copied into the row and saved.
    void BitBtCopiarEndoAnteriorClick();
    void copiaAtendimento(double anterior);
    // "Imprimir": a pending change is saved, then the menu of the two sheets.
    void BitBtnImpEndoClick();
    void ConsultaInicial1Click();
    void ConsultaSubSequentes1Click();

    // The earlier attendance the user picks (0: none). Tests replace it.
    std::function<double()> escolheAnterior;
    // Shows a finished print (the record's preview by default).
    std::function<void(const report::Document&)> mostraImpressao;

private:
    double escolheAnteriorDialogo();
    void imprime(bool inicial);
    std::unique_ptr<Ui::TPaginaEndocrino> m_ui;
};

// The body-mass index kept by PESO and ALTURA of a page's row: each time
// either is validated (with its new value) and both hold one, IMC is set.
void LigaIndiceMassaCorporal(db::Query* registro);
