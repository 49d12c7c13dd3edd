#pragma once
// The generic lookup dialog: shows one catalogue as a list that follows the
// typed text, and hands back the row the user picks. The kinds of list come
// from the catalogue in TiposConsulta.h.
//
// A caller: writes the kind key into Label3 (or passes it to mostra), sets
// the kind's parameter when it has one (CodigoAMB, x_CodigoAMB, CodAMBGrupo,
// Label6), optionally TeclaInicial, shows the dialog and, on result 1, reads
// the kind's result property (e.g. inteiro("A_Medicos"), texto("CID10")).
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtCore/QVariantMap>
#include <QtWidgets/QDialog>
#include <memory>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTimer;

namespace Ui {
class TConsulta;
}
namespace db {
class Database;
class DataSource;
class Query;
class Transaction;
}
namespace ui {
class DBGrid;
}
namespace consulta {
struct Tipo;
}

class TConsulta : public QDialog {
    Q_OBJECT
public:
    // Modal results.
    enum { Escolheu = 1, Abandonou = 2, IncluirNovo = 6 };

    explicit TConsulta(QWidget* parent = nullptr);
    ~TConsulta() override;

    // Writes the key into Label3, prepares its list and shows the dialog
    // modally; returns the modal result.
    int mostra(const QString& chave);
    // Prepares the kind named in Label3 with ShowModalParts' own caption,
    // columns and lines where the catalogue gives them, and shows the dialog
    // modally.
    int ShowModalParts();
    // One opener per kind, for callers that name the kind by method.
    int ShowMedicos() { return mostra(QStringLiteral("Medicos")); }
    int ShowXMedicos() { return mostra(QStringLiteral("MedicosX")); }
    int ShowMedicoSol() { return mostra(QStringLiteral("MEDICOSOL")); }
    int ShowUsuario() { return mostra(QStringLiteral("Usuário")); }
    int ShowPaciente() { return mostra(QStringLiteral("Pacientes")); }
    int ShowListaContatos() { return mostra(QStringLiteral("Lista Contatos")); }
    int ShowTecnico() { return mostra(QStringLiteral("Tecnico")); }
    int ShowClinica() { return mostra(QStringLiteral("Clinica")); }
    int ShowEspecialidade() { return mostra(QStringLiteral("Especialidade")); }
    int ShowEspecialidadeMed() { return mostra(QStringLiteral("Especialidades do Profissional")); }
    int ShowCBOSUS() { return mostra(QStringLiteral("CBO")); }
    int ShowTipoConselho() { return mostra(QStringLiteral("TipoConselho")); }
    int ShowUnidadeNegocio() { return mostra(QStringLiteral("UnidadeNegocio")); }
    int ShowPatrim() { return mostra(QStringLiteral("Patrim")); }
    int ShowLocalizarIBGEMun() { return mostra(QStringLiteral("LocalizarIBGEMun")); }
    int ShowDaih210() { return mostra(QStringLiteral("DAIH210")); }
    int ShowTipoLogradouro() { return mostra(QStringLiteral("TipoLogradouro")); }
    int ShowCid10() { return mostra(QStringLiteral("CID10")); }
    int ShowCidHomem() { return mostra(QStringLiteral("CID10H")); }
    int ShowCidMulher() { return mostra(QStringLiteral("CID10M")); }
    int ShowCid10Proc() { return mostra(QStringLiteral("CID10Proc")); }
    int ShowMNM() { return mostra(QStringLiteral("Mneumonico")); }
    int ShowMNM2() { return mostra(QStringLiteral("Mneumonico2")); }
    int ShowLaudoPadrao() { return mostra(QStringLiteral("LaudoPadrao")); }
    int ShowDiagnosticoEnf() { return mostra(QStringLiteral("Diagnostico de Enfermagem")); }
    int ShowSolucoes() { return mostra(QStringLiteral("Solucoes")); }
    int ShowDispositivo() { return mostra(QStringLiteral("Dispositivos")); }
    int ShowMatColeta() { return mostra(QStringLiteral("MatColeta")); }
    int ShowAlimento() { return mostra(QStringLiteral("Alimentos")); }
    int ShowMatMed() { return mostra(QStringLiteral("MatMed")); }
    int ShowMatMed2() { return mostra(QStringLiteral("MatMed2")); }
    int ShowUnidadeMedidas() { return mostra(QStringLiteral("UnidadeMedida")); }
    int ShowKits() { return mostra(QStringLiteral("Kits")); }
    int ShowKits1() { return mostra(QStringLiteral("Kits1")); }
    int ShowBras() { return mostra(QStringLiteral("Brasindice")); }
    int ShowTratamento() { return mostra(QStringLiteral("Tratamento")); }
    int ShowTabelaHon() { return mostra(QStringLiteral("TabelaHon")); }
    int ShowProcedimento() { return mostra(QStringLiteral("Procedimentos")); }
    int ShowGrupoSUS() { return mostra(QStringLiteral("GrupoSUS")); }
    int ShowGrupoSUS2() { return mostra(QStringLiteral("GrupoSUS2")); }
    int ShowEspecialSUS() { return mostra(QStringLiteral("EspecialSUS")); }
    int ShowAtendimentoSUS() { return mostra(QStringLiteral("AtendimentoSUS")); }
    int ShowFEtariaSUS() { return mostra(QStringLiteral("FEtariaSUS")); }
    int ShowConvenio() { return mostra(QStringLiteral("Convênio")); }
    int ShowPlano() { return mostra(QStringLiteral("Plano")); }
    int ShowGlosa() { return mostra(QStringLiteral("Glosas")); }
    int ShowGlosaTiss() { return mostra(QStringLiteral("GlosaTiss")); }
    int ShowGrauParticipacao() { return mostra(QStringLiteral("GrauParticipacao")); }

    // Prepares the kind named in Label3 without showing (for callers that
    // show the dialog themselves), as its Show method does or, with `parts`,
    // as ShowModalParts does. Throws db::Error when the list cannot open.
    void prepara(bool parts = false);

    // Runs the search of the typed text now (the timer runs it after a
    // pause in typing).
    void Busca();

    // Result properties by name (see consulta::propriedades()). Reading one
    // marked as closing closes the list it came from; without a chosen row
    // the value is 0 or an empty text.
    QVariant propriedade(const QString& nome);
    int inteiro(const QString& nome) { return propriedade(nome).toInt(); }
    double real(const QString& nome) { return propriedade(nome).toDouble(); }
    QString texto(const QString& nome) { return propriedade(nome).toString(); }
    // Positions the open list on the row whose field equals the value, for
    // the properties that locate; the others ignore the value.
    void escrevePropriedade(const QString& nome, const QVariant& valor);

    // The most used results.
    int A_Medicos() { return inteiro(QStringLiteral("A_Medicos")); }
    int CodigoUser() { return inteiro(QStringLiteral("CodigoUser")); }
    double CodigoPacNo() { return real(QStringLiteral("CodigoPacNo")); }
    QString CID10() { return texto(QStringLiteral("CID10")); }
    int CodigoMM() { return inteiro(QStringLiteral("CodigoMM")); }
    int CodigoConv() { return inteiro(QStringLiteral("CodigoConv")); }
    QString MedicoSol() { return texto(QStringLiteral("MedicoSol")); }

    // The text typed in the search field (a new patient takes it as name).
    QString textoBusca() const;

    // Connection the lists of the main database read (default: the main
    // connection of SGBD()).
    void setBanco(db::Database* banco, db::Transaction* transacao);

    // Public fields kept between uses.
    QString TeclaInicial;
    QString CodigoAMB;
    QString x_CodigoAMB;
    QString CodAMBGrupo;
    bool Incluir = false;
    bool ExibirCPFMedico = false;

    // Controls (named as in the form) and datasets.
    QFrame* PanelTopo = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* w_Busca = nullptr;
    QCheckBox* w_BuscaParcial = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QLabel* Label7 = nullptr;
    ui::DBGrid* DBGrid1 = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QPushButton* btnIncluir = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label6 = nullptr;
    QFrame* pnKit = nullptr;
    QSpinBox* edKit = nullptr;
    QFrame* pnLanca = nullptr;
    QLineEdit* meLanca = nullptr;
    QLineEdit* edMedico = nullptr;
    QLabel* Label5 = nullptr;
    QCheckBox* cbIrParaTela = nullptr;
    QTimer* Timer1 = nullptr;
    db::Query* Query1 = nullptr;
    db::Query* Query2 = nullptr;
    db::DataSource* DataSource = nullptr;

Q_SIGNALS:
    // A search ran (or failed and was reported).
    void buscaFeita();

public Q_SLOTS:
    void done(int r) override;
    void reject() override;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    const consulta::Tipo* tipoEfetivo() const;
    db::Query* listaDoTipo(const consulta::Tipo& t) const;
    void ativa();
    void escolhe();
    void textoMudou();
    void tique();
    void ordena(int coluna);
    void moveLista(int passo);
    QVariant valorParametro(const QString& nome) const;
    void ligaParametros(db::Query& q) const;
    void expandeAtivo(db::Query& q, const consulta::Tipo& t, bool linhaBuscaTambem) const;
    QString linhaDeBusca(const consulta::Tipo& t, db::Query& q, QString* valor) const;
    void guardaLinha();
    void confirma();
    bool linhaCasaComBusca() const;

    std::unique_ptr<Ui::TConsulta> m_ui;
    db::Database* m_banco = nullptr;
    db::Transaction* m_transacao = nullptr;
    QString m_chave;              // kind prepared for this showing
    const consulta::Tipo* m_tipo = nullptr;
    QVariantMap m_escolha;        // fields of the chosen row
    int m_tiques = 0;
    bool m_pendente = false;
    // What the list shows now: the text it was searched for (or the name a
    // move put into the box), the line and the value bound in that search.
    QString m_buscado;
    QString m_linhaBuscada;
    QString m_valorBuscado;
};

// The one instance of the run, created at start-up (or by the first caller
// that finds none).
TConsulta* Consulta();
void setConsulta(TConsulta* c);
