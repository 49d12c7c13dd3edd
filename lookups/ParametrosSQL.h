#pragma once
// The parameter form of a user-defined report: shows the input groups whose
// parameters the report's script uses, and writes the chosen values into
// the report's query.
#include <QtCore/QDate>
#include <QtCore/QStringList>
#include <QtWidgets/QDialog>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QVBoxLayout;

namespace db {
class Database;
class Query;
class Transaction;
}  // namespace db

class TFiltroDinamico : public QDialog {
    Q_OBJECT
public:
    TFiltroDinamico(db::Database* banco, db::Transaction* tr, QWidget* parent = nullptr);
    ~TFiltroDinamico() override;

    // Shows the groups the script asks for (its parameter names, letter case ignored).
    void prepara(const QString& script);
    // Writes every value the shown groups ask into the query's parameters
    // and composes the readable list of them.
    void preenche(db::Query& consulta);
    QStringList ListaParametro;

    QGroupBox *w_Medicos, *gbGrupo, *w_Convenio, *gbEspecialidade, *Valor, *Procedimento, *Grupo, *w_TipoAtend,
        *GrupoCor, *w_Datas, *w_Usuario, *GrupoCremeb, *gbPlano, *w_Unidade, *w_Alas;
    QComboBox *w_Medico1, *w_Medico2, *x_Grupo, *w_Convenio1, *w_Convenio2, *x_Especialidade, *w_SubGrupo1,
        *w_SubGrupo2, *x_Cor, *Usuario, *x_Plano, *w_Unidade1, *w_alas1, *w_alas2, *w_Intervalo;
    QLineEdit *edValor, *Procedimento1, *Procedimento2, *GrupoSUS1, *GrupoSUS2, *x_Cremeb1, *x_Cremeb2;
    // Code boxes beside the professional and insurer lists (F1: their lookups).
    QLineEdit *x_med1, *x_Med2, *edConvenio1, *edConvenio2;
    QCheckBox *CheckBox1, *cbUnidadeNegocio, *w_TodosAlas;
    QListWidget* clbTipo;
    QDateEdit *w_Data1, *w_Data2;

    // The period choices: today, yesterday, last 7 days, this month, last
    // month, last 30 days. Returns the first and last day of position n.
    static QPair<QDate, QDate> periodo(int n, const QDate& hoje);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void w_IntervaloChange(int n);
    QComboBox* lista(const QString& nome, const QString& sql);
    db::Database* m_banco;
    db::Transaction* m_tr;
    QVBoxLayout* m_grupos;
};
