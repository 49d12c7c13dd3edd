#pragma once
// The professional groups ("Cadastro de Grupo Profissional"): each group's
// fee percentages by kind of attendance, the history of earlier values and
// the group's own fee rules (DEFPROF rows with A_MEDICOS 0 and GRUPO the
// group). A group with professionals is not deleted; one without goes with
// its history and its rules.
#include <QtWidgets/QWidget>

class QEvent;
namespace Ui {
class TGrupoMedico;
}
namespace db {
class DataSet;
class DataSource;
}

class TGrupoMedico : public QWidget {
    Q_OBJECT
public:
    explicit TGrupoMedico(QWidget* parent = nullptr);
    ~TGrupoMedico() override;

    void Incluir();
    void Alterar();
    void Gravar();
    void Cancelar();
    void Excluir();
    void BuscaCodigo();
    void InsereHistorico();
    // Sorts the list by the column clicked (a second click reverses it).
    void Ordena(int coluna);
    int grupoMostrado() const;

    db::DataSet* Grupos = nullptr;
    db::DataSource* xGrupos = nullptr;
    db::DataSet* Historico = nullptr;
    db::DataSet* Regras = nullptr;
    Ui::TGrupoMedico* m_ui;

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* obj, QEvent* e) override;

private:
    bool direito(const char* coluna) const;
    void estadoMudou();
    int m_colunaOrdem = 1;
    bool m_desc = false;
};
