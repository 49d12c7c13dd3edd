#pragma once
// "Prorrogação": the requests sent to an insurer for an admission or for the
// extension of a stay (PRORROGACAO), one shown at a time on "Ficha" and all
// on "Lista", printed as the insurer's authorisation guide (TRelProrrogacao).
// The login reminder lists the admissions whose last request runs out
// (view PRORROGAMENSAGEM).
#include <memory>

#include "inpatient/RegistroInternacao.h"

namespace Ui {
class TCad_Prorrogacao;
}
class TBancoImagens;
class TRelProrrogacao;

class TCad_Prorrogacao : public TJanelaRegistro {
    Q_OBJECT
public:
    explicit TCad_Prorrogacao(QWidget* parent = nullptr);
    ~TCad_Prorrogacao() override;

    db::Query* ListaAdmissoes = nullptr;
    db::DataSource* xLista = nullptr;
    db::Query* Evolucao = nullptr;
    TBancoImagens* BancoImagens1 = nullptr;
    TRelProrrogacao* relatorio() const { return m_relatorio; }

    // Lookups of the attendance and the professional.
    void BuscaProntuarioClick();
    void BuscaProfissionalClick();
    // "Importar da Evolução": the history from the newest physician's evolution.
    void ImportarEvolucaoClick();
    // The list by the patient's name (bound).
    void FiltraLista(const QString& nome);
    void ListaDuploClique();

    template <class T>
    T* controle(const char* nome) const { return findChild<T*>(QLatin1String(nome)); }

protected:
    QWidget* campoInicial() const override;
    void imprime() override;
    void estadoMudou() override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void validaAtendimento(const QVariant& valor);
    void validaProfissional(const QVariant& valor);
    void mostraPaciente();
    void abaInternaMudou();

    std::unique_ptr<Ui::TCad_Prorrogacao> m_ui;
    TRelProrrogacao* m_relatorio = nullptr;
};
