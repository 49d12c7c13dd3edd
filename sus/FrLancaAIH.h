#pragma once
// The AIH of a public-system admission, on the attendance window's page
// "SUS - AIH": the AIH rows of the attendance shown (the initial one and its
// continuations), their procedure lines as the AIH bills them, the
// attendance's secondary diagnoses and the newborns' civil registration,
// and the import of the AIHs issued by the authorising software.
#include <QtCore/QString>
#include <QtWidgets/QWidget>
#include <functional>
#include <memory>

class QComboBox;

namespace Ui {
class TFrLancaAIH;
}
namespace db {
class DataSet;
class DataSource;
class Query;
}
namespace aih {
class Regras;
}

class TFrLancaAIH : public QWidget {
    Q_OBJECT
public:
    explicit TFrLancaAIH(QWidget* parent = nullptr);
    ~TFrLancaAIH() override;

    // Loads the AIHs of the attendance current in the shared attendance
    // dataset (the argument is not consulted). A row being typed is kept.
    Q_INVOKABLE void CarregaAIH(double Codigocps);

    void BotaoIncluirClick();
    void BotaoSalvarClick();
    void BotaoCancelarClick();
    void BotaoExcluirClick();
    void BotaoAlterarClick();
    void BotaoAuditoriaClick();
    void BotaoAvancarClick();
    void BotaoVoltarClick();
    void BuscarNumAIHClick();
    void MudarTodosApresentacaoClick();
    void MudarApresentacaoVaziaClick();
    void ImportarAutorizadorClick();
    // Imports a file of the authorising software with the presentation given.
    void importa(const QString& arquivo, const QString& apresentacao);

    // Whether a new AIH whose number exists is refused (ValidaNumAIH).
    bool ValidaAIH = false;
    // The file the import reads; tests replace it (default: a file dialog).
    std::function<QString()> escolheArquivo;

    db::DataSet* CPSSUSAIH = nullptr;
    db::Query* AIHPROC = nullptr;
    db::DataSet* REGCIVIL = nullptr;
    // The attendance the frame shows.
    int atendimento() const { return m_cps; }

    template <class T>
    T* controle(const char* nome) const
    {
        return findChild<T*>(QLatin1String(nome));
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void arrumaParaTelaBaixa();
    void ligaControles();
    void ligaCombo(QComboBox* cb, const QString& campo);
    void mostraRegistro();
    void estadoBotoes();
    void paginaMudou();
    void abreProcedimentos();
    void reabre(const QString& numero);
    void mostraCampo(const QString& campo);
    bool editando() const;
    void entraEdicao();
    void poeCampo(const char* campo, const QVariant& valor);
    void consultaCid(const char* campo);
    void consultaCpfMedico(const char* campo);
    void consultaProcedimento(const char* campo);
    void checaPermanencia();
    void grava();
    QString donoDoNumero(const QString& numero);

    std::unique_ptr<Ui::TFrLancaAIH> m_ui;
    std::unique_ptr<aih::Regras> m_regras;
    db::DataSource* m_fonte = nullptr;
    db::DataSource* m_fonteProc = nullptr;
    db::DataSource* m_fonteRegCivil = nullptr;
    int m_cps = 0;
};
