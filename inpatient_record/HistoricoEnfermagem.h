#pragma once
// "Histórico": the nursing history of the record's attendance, a
// questionnaire built at run time from the record forms (PRONTUARIO_GRUPO,
// PRONTUARIO_PERGUNTA, PRONTUARIO_RESPOSTA): the questions of the children
// of group 52 (219 with GrupoHistoricoInstalacao) become answer controls in
// one collapsible box, each bound to the column PERG_<question> of the
// form's answers table TAB_HISTORICODEE. One filling is one row of that
// table; the attendance may hold any number of them, listed newest first.
//
// The form designer creates the table and its columns; this page only reads
// and writes rows. Table and column names reach the statements only when
// they are plain identifiers (checked here) and always quoted.
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtWidgets/QWidget>
#include <functional>

namespace db {
class DataSet;
class DataSource;
class Transaction;
}
namespace report {
struct Document;
}
class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QTabWidget;

namespace historicoenf {

struct Pergunta {
    int id = 0;
    QString tipo;        // one letter of TiposConhecidos
    QString descricao;
    int altura = 180, largura = 120, topo = 1, esquerdo = 1;
    bool larguraEmBranco = false;
    bool obrigatorio = false;
    QStringList opcoes;  // radio and list questions
};

// "SNIDHATRLC": the answer kinds that get a column and a control.
bool TipoConhecido(const QString& tipo);
// A name the statements may carry: a letter, then letters, digits or "_",
// 31 characters at most (upper case only).
bool IdentificadorValido(const QString& nome);
QString Aspas(const QString& identificador);
// "TAB_" + the first 12 characters of "HISTORICO DE ENFERMAGEM" without
// blanks or accents.
QString NomeTabela();
QString Coluna(int idPergunta);
// The k-th option (from 1) is stored as 2k - 1; 0 for a value of no option.
int ValorOpcao(int k);
int OpcaoDoValor(const QVariant& valor);

// The statements of the answers table for these questions (every name
// checked; throws std::invalid_argument on one that is not an identifier).
QString SqlSelect(const QString& tabela, const QList<Pergunta>& perguntas);
QString SqlInsert(const QString& tabela, const QList<Pergunta>& perguntas);
QString SqlUpdate(const QString& tabela, const QList<Pergunta>& perguntas);
QString SqlCopia(const QString& tabela, const QList<Pergunta>& perguntas);

}  // namespace historicoenf

class THistoricoEnf : public QWidget {
    Q_OBJECT
public:
    // `atendimento` gives the number in the record's header, `paciente` the
    // patient's name shown there (both empty: none).
    THistoricoEnf(db::Transaction* transacao, std::function<QString()> atendimento, std::function<QString()> paciente,
                  QWidget* parent = nullptr);
    ~THistoricoEnf() override;

    db::DataSet* TabelaBanco = nullptr;
    db::DataSource* hDataSource = nullptr;

    // Builds the questionnaire anew from the configuration and opens it on
    // the record's attendance.
    void MontaFichaHistorico();
    // Opens the answers on an attendance; false (after saying so) when it cannot.
    bool AbreTabelaFicha(const QString& codigoCps);
    void fecha();

    // The action bar.
    void BitBtn7Click();    // "Primeiro Registro": the oldest filling
    void BitBtn8Click();    // "Registro Anterior": an older one
    void BitBtn10Click();   // "Proximo Registro": a newer one
    void BitBtn11Click();   // "Ultimo Registro": the newest
    void Incluir1Click();
    void Alterar1Click();
    void Excluir1Click();
    void Confirmar1Click();
    void NaoConfirmar1Click();
    void ImprimirClick();
    void BitBtn18Click();   // "Copiar"
    void BitBtn19Click();   // "Colapsar Grupos"
    void tituloClick();     // the group's title bar: collapse or expand
    void hDataSourceStateChange();

    // What the last build made.
    const QList<historicoenf::Pergunta>& perguntas() const { return m_perguntas; }
    QWidget* controleDaPergunta(int id) const;
    QGroupBox* caixa() const { return m_caixa; }
    QPushButton* barraTitulo() const { return m_titulo; }
    QString tabela() const { return m_tabela; }
    int grupoPai() const;

    // The sheet shown (replaced by tests); unset: the preview.
    std::function<void(const report::Document&)> mostraFicha;

    template <class T>
    T* controle(const char* nome) const { return findChild<T*>(QLatin1String(nome)); }

private:
    void criaTela();
    void criaDataset();
    void removeMontagem();
    QWidget* criaControle(const historicoenf::Pergunta& p, QWidget* caixa, int& altura);
    void mostraValores();
    void gravaValores();
    bool exigePaciente();
    bool direito(const char* coluna) const;
    bool exigeDireito(const char* coluna);
    void grava();
    void vaiParaDados();
    void colapsa(bool colapsar);

    db::Transaction* m_transacao;
    std::function<QString()> m_atendimento;
    std::function<QString()> m_paciente;
    QTabWidget* m_paginas = nullptr;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_conteudo = nullptr;
    QGroupBox* m_caixa = nullptr;
    QPushButton* m_titulo = nullptr;
    QLabel* m_estado = nullptr;
    QString m_tabela;
    QList<historicoenf::Pergunta> m_perguntas;
    QList<QWidget*> m_controles;   // answer control of m_perguntas[i]
    QList<QWidget*> m_montados;    // everything the build made
    int m_alturaExpandida = 25;
    bool m_mostrando = false;
};
