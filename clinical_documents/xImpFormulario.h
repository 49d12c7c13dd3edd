#pragma once
// "Impressão de Formulário de Convênio" (TImpFormulario): an attendance typed
// or looked up, with its patient, physicians and insurer, the exams
// requested and the procedures done, and the insurer's own form preselected
// in the list by the insurer's form family. No form layout stands behind the
// choice, so the window offers no print button.
#include <QtCore/QString>
#include <QtWidgets/QDialog>
#include <functional>
#include <memory>

namespace Ui {
class TImpFormulario;
}
namespace db {
class DataSource;
class Query;
}
class QLineEdit;
class QListWidget;

class TImpFormulario : public QDialog {
    Q_OBJECT
public:
    explicit TImpFormulario(QWidget* parent = nullptr);
    ~TImpFormulario() override;

    // The attendance search by patient (TConsultaAPac, a floor the window
    // does not reach): the key picked, 0 when none. Set at start-up.
    static std::function<double()>& BuscaAtendimento();

    void SB2Click();
    void w_PacienteChange();

    db::Query *CPS1 = nullptr, *Paciente = nullptr, *Medico = nullptr, *Solicitante = nullptr, *CPS2 = nullptr, *CPS6 = nullptr,
              *Convenio = nullptr;
    QLineEdit* w_Paciente = nullptr;
    QListWidget* Lista = nullptr;
    // The hidden report text, emptied on each load.
    QString Relatorio;

private:
    std::unique_ptr<Ui::TImpFormulario> m_ui;
};

namespace impformulario {

// The row of the form list the insurer's form family preselects: 0
// "Bradesco", 2 "UNIMED", 4 "UNIMED OFICIO", 8 the empty last item (family
// 4), -1 none.
int linhaDoFormulario(int fromConvenio);

}  // namespace impformulario
