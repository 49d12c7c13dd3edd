#pragma once
// "Impressos do Atendimento Profissional": the documents of the current
// attendance (CPSIMPRESSO) written from the professional's templates
// (RECEITA), each signed by a chosen professional, and printed on A4 or A5.
#include <QtCore/QString>
#include <QtWidgets/QDialog>
#include <functional>
#include <memory>

namespace Ui {
class TImprimeAtendProf;
}
namespace db {
class DataSet;
class DataSource;
class Query;
}
class TBarraTexto;

class TImprimeAtendProf : public QDialog {
    Q_OBJECT
public:
    explicit TImprimeAtendProf(QWidget* parent = nullptr);
    ~TImprimeAtendProf() override;

    db::DataSet* CPSImpresso = nullptr;
    db::Query* ReceitaPadrao = nullptr;

    // Reads the attendance's documents again (each showing does).
    void FormShow();
    void PageControl1Change();
    void cbTipoReceitaChange();
    void DBGrid4DblClick();
    void IncCadImpClick();
    void GravCadImpClick();
    void CanCadImpClick();
    // The signing professional by the lookup; `inicial` the letter typed.
    void EscolheProfissional(const QString& inicial);
    // "Receita Médica": the current document on A4 or A5.
    void ImpCadImpClick();

    // The professionals' lookup: the chosen code, 0 when abandoned. The
    // opener sets it (the lookup lies above this directory); without it an
    // input box asks for the code.
    std::function<int(const QString& inicial)> escolheMedico;

    template <class T>
    T* controle(const char* nome) const { return findChild<T*>(QLatin1String(nome)); }

protected:
    void showEvent(QShowEvent* e) override;

private:
    void estado();
    std::unique_ptr<Ui::TImprimeAtendProf> m_ui;
    db::DataSource* m_fonte = nullptr;
    TBarraTexto* m_barra = nullptr;
};

namespace impressosprof {

// The kind line of the template list: empty for "TODOS".
QString LinhaTipo(const QString& tipo);

}  // namespace impressosprof
