/*
 * Drives the window for admission and extension requests. Registro holds the current PRORROGACAO
 * row for the record tab, ListaAdmissoes feeds the list tab, and a double click there moves
 * Registro to the chosen NUMERO. Validators check the attendance and the professional, while
 * signals from xRegistro repaint the patient's name. Evolucao supplies clinical text for the
 * record, and the images tab and the printed guide work from the row Registro stands on. The
 * constructor finishes the datasets and bindings before it calls montaRegistro.
 */
#include "inpatient/Cad_Prorrogacao.h"

#include <QtCore/QDateTime>
#include <QtCore/QStringList>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>

#include "clinical_documents/BancoImagens.h"
#include "clinical_documents/ReceitaComum.h"
#include "data/CamposRegra.h"
#include "data/U_SGBD.h"
#include "data/UtilJanelas.h"
#include "inpatient/RelProrrogacao.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Document.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DBRichEdit.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "platform/ui/PageScroll.h"
#include "ui_Cad_Prorrogacao.h"

namespace {

// Columns of PRORROGACAO itself, handed to registro::comandos with the table and its key. A_NOME
// is in the SELECT but left out here, because it comes from MEDICOS through the join.
const char* const kProrColunas[] = {"NUMERO", "CODIGOCPS", "A_MEDICOS", "DATA", "TIPO", "DIARIAS", "TIPOINT",
                                    "DIAGNOSTICO", "HISTORICO", "RESULTADOS", "DESCPROCEDIMENTO"};

}  // namespace

TCad_Prorrogacao::TCad_Prorrogacao(QWidget* parent)
    : TJanelaRegistro({QStringLiteral("PRORROGACAO"), QStringLiteral("P"), QStringLiteral("NUMERO"),
                       QStringLiteral("Solicitação de Internamento/Prorrogação"), 3},
                      parent),
      m_ui(std::make_unique<Ui::TCad_Prorrogacao>())
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("Cad_Prorrogacao"));
    TSGBD& s = *SGBD();
    Registro = new db::DataSet(s.Fatura, s.TransFatura, this);
    Registro->setObjectName(QStringLiteral("Prorrogacao"));
    // A request whose professional row is gone is not shown here (the list still has it).
    Registro->setSql(QStringList{QStringLiteral("SELECT P.NUMERO, P.CODIGOCPS, P.A_MEDICOS, P.DATA, P.TIPO, P.DIARIAS, P.TIPOINT, P.DIAGNOSTICO, "
                                                "P.HISTORICO, P.RESULTADOS, P.DESCPROCEDIMENTO, M.A_NOME"),
                                 QStringLiteral("FROM PRORROGACAO P"), QStringLiteral("INNER JOIN MEDICOS M ON (M.A_MEDICOS = P.A_MEDICOS)"),
                                 QStringLiteral("WHERE (1=1)"), QStringLiteral("ORDER BY P.NUMERO")});
    QStringList colunas;
    for (const char* c : kProrColunas) colunas << QLatin1String(c);
    registro::comandos(Registro, QStringLiteral("PRORROGACAO"), QStringLiteral("NUMERO"), colunas);
    // Reads one row back by its key, with the joined name. The LEFT JOIN means a row whose
    // professional no longer exists is still found here, with a null A_NOME.
    Registro->setRefreshSql(QStringLiteral("SELECT P.*, M.A_NOME FROM PRORROGACAO P LEFT JOIN MEDICOS M ON (M.A_MEDICOS = P.A_MEDICOS) "
                                           "WHERE P.NUMERO = :NUMERO"));
    Registro->generatorField = {QStringLiteral("NUMERO"), QStringLiteral("GEN_PRORROGACAO"), 1, db::DataSet::GeneratorField::Apply::OnPost};
    const struct {
        const char* campo;
        const char* rotulo;
    } obrigatorios[] = {{"CODIGOCPS", "Atendimento"}, {"A_MEDICOS", "Profissional"}, {"DATA", "Data"}, {"DIARIAS", "Diárias"}};
    for (const auto& o : obrigatorios) {
        db::Field* f = Registro->addField(QLatin1String(o.campo));
        f->required = true;
        f->displayLabel = QString::fromUtf8(o.rotulo);
    }
    // DATA was already added in the loop above. Calling addField again relies on getting the same
    // field back, with its required flag and label still set.
    db::Field* data = Registro->addField(QStringLiteral("DATA"));
    data->editMask = QStringLiteral("!99/99/0000;1;_");
    data->displayFormat = QStringLiteral("dd/MM/yyyy");
    Registro->addField(QStringLiteral("CODIGOCPS"))->onValidate = [this](db::Field& f) { validaAtendimento(f.value()); };
    Registro->addField(QStringLiteral("A_MEDICOS"))->onValidate = [this](db::Field& f) { validaProfissional(f.value()); };
    Registro->onNewRecord = [](db::DataSet& ds) {
        regra::poe(&ds, "DATA", QDateTime::currentDateTime());
        regra::poe(&ds, "TIPO", QStringLiteral("0"));
    };
    xRegistro = new db::DataSource(Registro, this);
    registro::ligaControles(m_ui->TabFicha, xRegistro);
    m_ui->w_NUMERO->setReadOnly(true);
    m_ui->w_A_NOME->setReadOnly(true);

    ListaAdmissoes = new db::Query(s.Fatura, s.TransFatura, this);
    ListaAdmissoes->setObjectName(QStringLiteral("ListaAdmissoes"));
    // The inner joins leave out a request whose attendance or patient row is missing. The WHERE
    // must stay the fifth string, index 4, because FiltraLista replaces it by position; one more
    // join line would shift it.
    ListaAdmissoes->setSql(QStringList{QStringLiteral("SELECT P.NUMERO, P.CODIGOCPS, PA.A_NOME AS NOMEDOPACIENTE, PA.CODIGOPAC, P.DATA, C.DATASAIDA"),
                                       QStringLiteral("FROM PRORROGACAO P"), QStringLiteral("INNER JOIN CPS1 C ON (C.CODIGOCPS = P.CODIGOCPS)"),
                                       QStringLiteral("INNER JOIN PACIENTE PA ON (PA.CODIGOPAC = C.CODIGOPAC)"), QStringLiteral("WHERE (1=1)"),
                                       QStringLiteral("ORDER BY P.NUMERO DESC")});
    ListaAdmissoes->addField(QStringLiteral("DATA"))->displayFormat = QStringLiteral("dd/MM/yyyy");
    ListaAdmissoes->addField(QStringLiteral("DATASAIDA"))->displayFormat = QStringLiteral("dd/MM/yyyy");
    xLista = new db::DataSource(ListaAdmissoes, this);
    m_ui->DBGrid1->setDataSource(xLista);
    m_ui->DBGrid1->setColumns({{QStringLiteral("NUMERO"), QStringLiteral("Número"), 70},
                               {QStringLiteral("CODIGOCPS"), QStringLiteral("Atendimento"), 80},
                               {QStringLiteral("NOMEDOPACIENTE"), QStringLiteral("Nome do Paciente"), 280},
                               {QStringLiteral("CODIGOPAC"), QStringLiteral("Prontuário"), 80},
                               {QStringLiteral("DATA"), QStringLiteral("Data"), 80},
                               {QStringLiteral("DATASAIDA"), QStringLiteral("Data Alta"), 80}});
    LigaPintaLinhasGrade(*m_ui->DBGrid1);

    Evolucao = new db::Query(s.Fatura, s.TransFatura, this);
    // FIRST 1 over DATAHORA DESC yields the newest evolution of the attendance for the given TIPO.
    // The LEFT JOIN keeps one whose user row is gone, and CONTEUDO must stay first since
    // ImportarEvolucaoClick reads field(0).
    Evolucao->setSql(QStringList{QStringLiteral("SELECT FIRST 1 E.CONTEUDO, U.A_NOME FROM EVOLUCAOENF E"),
                                 QStringLiteral("LEFT JOIN USUARIOS U ON (U.CODIGO = E.USER1)"),
                                 QStringLiteral("WHERE E.CODIGOCPS = :CODIGOCPS AND E.TIPO = :TIPO"), QStringLiteral("ORDER BY E.DATAHORA DESC")});

    BancoImagens1 = new TBancoImagens(m_ui->TabImagens);
    BancoImagens1->setObjectName(QStringLiteral("BancoImagens1"));
    m_ui->layoutImagens->addWidget(BancoImagens1);
    ui::scrollTabPages(m_ui->PageControl1);

    const auto liga = [this](QPushButton* b, void (TCad_Prorrogacao::*fn)()) {
        connect(b, &QPushButton::clicked, this, ui::guarded([this, fn] { (this->*fn)(); }));
    };
    liga(m_ui->BuscaProntuario, &TCad_Prorrogacao::BuscaProntuarioClick);
    liga(m_ui->BuscaProfissional, &TCad_Prorrogacao::BuscaProfissionalClick);
    liga(m_ui->ImportarEvolucao, &TCad_Prorrogacao::ImportarEvolucaoClick);
    connect(m_ui->EditNome, &QLineEdit::editingFinished, this, ui::guarded([this] { FiltraLista(m_ui->EditNome->text()); }));
    connect(m_ui->DBGrid1, &QAbstractItemView::doubleClicked, this, ui::guarded([this] { ListaDuploClique(); }));
    // Reopening on entry shows requests saved meanwhile on the record tab. The SQL and the NOME
    // parameter are kept, so a filter set earlier by FiltraLista still applies.
    connect(m_ui->PageControl1, &QTabWidget::currentChanged, this, ui::guarded([this] {
                if (m_ui->PageControl1->currentWidget() != m_ui->TabLista) return;
                ListaAdmissoes->close();
                ListaAdmissoes->open();
            }));
    connect(m_ui->PageControl2, &QTabWidget::currentChanged, this, ui::guarded([this] { abaInternaMudou(); }));
    connect(xRegistro, &db::DataSource::recordChanged, this, [this] { ui::runGuarded([this] { mostraPaciente(); }); });
    connect(xRegistro, &db::DataSource::fieldChanged, this, [this] { ui::runGuarded([this] { mostraPaciente(); }); });
    for (QWidget* w : {static_cast<QWidget*>(m_ui->w_Paciente), static_cast<QWidget*>(m_ui->w_DESCPROCEDIMENTO),
                       static_cast<QWidget*>(m_ui->w_Medico)})
        w->installEventFilter(this);
    m_ui->PageControl1->setCurrentWidget(m_ui->TabFicha);
    m_ui->PageControl2->setCurrentWidget(m_ui->TabPrincipal);
    montaRegistro();
}

TCad_Prorrogacao::~TCad_Prorrogacao()
{
    // m_ui is freed soon after this body ends, while xRegistro, a child object, lives until the
    // base destructors run. Cutting the connections keeps a late signal from reaching
    // mostraPaciente once the widgets' struct is gone.
    if (xRegistro) xRegistro->disconnect(this);
}

QWidget* TCad_Prorrogacao::campoInicial() const { return m_ui->w_DataHora; }

// Gives F1 a lookup on the three filtered fields: w_Medico opens the professionals, the other two
// the attendances. Returning true swallows the key, so the field itself does not see it; other
// events go on to the base class.
bool TCad_Prorrogacao::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F1) {
        if (o == m_ui->w_Medico) ui::runGuarded([this] { BuscaProfissionalClick(); });
        else ui::runGuarded([this] { BuscaProntuarioClick(); });
        return true;
    }
    return TJanelaRegistro::eventFilter(o, e);
}

void TCad_Prorrogacao::showEvent(QShowEvent* e)
{
    TJanelaRegistro::showEvent(e);
    m_ui->PageControl2->setCurrentWidget(m_ui->TabPrincipal);
}

void TCad_Prorrogacao::estadoMudou()
{
    m_ui->ImportarEvolucao->setEnabled(registro::temLinha(Registro));
}

// An empty value passes, since emptiness is left to the field's required flag; a filled one must
// resolve to an attendance.
void TCad_Prorrogacao::validaAtendimento(const QVariant& valor)
{
    if (valor.toString().trimmed().isEmpty()) return;
    if (!registro::pacienteDoAtendimento(valor).achado) regra::recusa(ui::MsgKind::Error, QStringLiteral("Prontuário não encontrado"));
}

// Accepts an empty code, refuses an unknown or inactive professional and otherwise copies the name
// into the record. The steps after a refusal count on regra::recusa not returning: without a row
// there would be no field(2) to read. Just "N" in ATIVO blocks, so a blank flag passes.
void TCad_Prorrogacao::validaProfissional(const QVariant& valor)
{
    const QString codigo = valor.toString().trimmed();
    if (codigo.isEmpty()) return;
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringList{QStringLiteral("SELECT A_MEDICOS, A_NOME, ATIVO"), QStringLiteral("FROM MEDICOS"), QStringLiteral("WHERE A_MEDICOS = :CODIGO")});
    q.setParam(QStringLiteral("CODIGO"), codigo.toInt());
    q.open();
    if (q.isEmpty()) regra::recusa(ui::MsgKind::Error, QStringLiteral("Profissional não encontrado"));
    if (q.field(2)->asString().trimmed() == QLatin1String("N")) regra::recusa(ui::MsgKind::Error, QStringLiteral("Profissional inativado"));
    regra::poe(Registro, "A_NOME", q.field(1)->asString().trimmed());
}

// Resolves the row's attendance to its patient and shows both names. With no row it uses a default
// PacienteAtendimento, whose empty names clear the labels.
void TCad_Prorrogacao::mostraPaciente()
{
    const registro::PacienteAtendimento p =
        registro::temLinha(Registro) ? registro::pacienteDoAtendimento(Registro->fieldByName(QStringLiteral("CODIGOCPS"))->value())
                                     : registro::PacienteAtendimento{};
    m_ui->w_NomePaciente->setText(p.nome);
    if (!p.nomeSocial.isEmpty()) {
        m_ui->w_NomeSocial->setText(QStringLiteral("Nome Social:") + p.nomeSocial);
        m_ui->w_NomeSocial->setStyleSheet(QStringLiteral("background-color: fuchsia;"));
    } else {
        // Needed when moving from a patient with a social name to one without; otherwise the old
        // text and the fuchsia background would remain.
        m_ui->w_NomeSocial->clear();
        m_ui->w_NomeSocial->setStyleSheet(QString());
    }
}

void TCad_Prorrogacao::BuscaProntuarioClick()
{
    registro::poeEscolha(Registro, "CODIGOCPS", registro::escolheAtendimento());
}

void TCad_Prorrogacao::BuscaProfissionalClick()
{
    registro::poeEscolha(Registro, "A_MEDICOS", registro::escolheProfissional());
}

// Replaces HISTORICO with the newest evolution's text. The record goes into edit only after an
// evolution has been found, so an empty result leaves it untouched, and a record already in edit
// or insert keeps its state. Nothing is posted here.
void TCad_Prorrogacao::ImportarEvolucaoClick()
{
    if (!registro::temLinha(Registro)) return;
    Evolucao->close();
    Evolucao->setParam(QStringLiteral("CODIGOCPS"), Registro->fieldByName(QStringLiteral("CODIGOCPS"))->value());
    Evolucao->setParam(QStringLiteral("TIPO"), QStringLiteral("2"));
    Evolucao->open();
    if (Evolucao->isEmpty()) return;
    if (!registro::editando(Registro)) Registro->edit();
    regra::poe(Registro, "HISTORICO", Evolucao->field(0)->asString());
}

void TCad_Prorrogacao::FiltraLista(const QString& nome)
{
    ListaAdmissoes->close();
    ListaAdmissoes->setSqlLine(4, QStringLiteral("WHERE PA.A_NOME LIKE :NOME "));
    // The name is trimmed and wrapped, so " ana " becomes "%ana%" and matches anywhere in the
    // patient's name. A blank box gives "%%", which accepts whatever non-null name there is and so
    // lifts the filter.
    ListaAdmissoes->setParam(QStringLiteral("NOME"), QLatin1Char('%') + nome.trimmed() + QLatin1Char('%'));
    ListaAdmissoes->cutLongTextParams = true;
    ListaAdmissoes->open();
}

void TCad_Prorrogacao::ListaDuploClique()
{
    if (!registro::temLinha(ListaAdmissoes)) return;
    VaiPara(ListaAdmissoes->fieldByName(QStringLiteral("NUMERO"))->asLargeInt());
    m_ui->PageControl1->setCurrentWidget(m_ui->TabFicha);
}

// Images are opened under names built from the attendance code: 1234 gives "cps1234" and
// "prontuario1234". During an insert the user is sent back to the main page; that setCurrentWidget
// fires this method again, and the nested call ends at the first test because TabPrincipal is then
// current.
void TCad_Prorrogacao::abaInternaMudou()
{
    if (m_ui->PageControl2->currentWidget() != m_ui->TabImagens) return;
    if (Registro->active() && Registro->state() == db::State::Insert) {
        ui::information(QStringLiteral("É necessário primeiro Gravar o registro para acessar as imagens"));
        m_ui->PageControl2->setCurrentWidget(m_ui->TabPrincipal);
        return;
    }
    if (!registro::temLinha(Registro)) return;
    const QString cps = regra::tx(Registro, "CODIGOCPS");
    BancoImagens1->AbreImagens(QStringList{QStringLiteral("cps") + cps, QStringLiteral("prontuario") + cps});
}

// The report object is created once and reused, so the heading, the signature and its flag are set
// on each print; a value left out would carry over from the previous guide.
void TCad_Prorrogacao::imprime()
{
    if (!registro::temLinha(Registro)) return;
    if (!m_relatorio) m_relatorio = new TRelProrrogacao(this);
    m_relatorio->QRLabel3 = m_ui->CheckProrrogacao->isChecked() ? QStringLiteral("GUIA DE AUTORIZAÇÃO PARA PRORROGAÇÃO")
                                                                : QStringLiteral("GUIA DE AUTORIZAÇÃO PARA INTERNAÇÃO");
    // The signature is looked up by the professional's code, "medicos17" for code 17. A null image
    // turns the signature off for this print.
    const QImage rubrica = receita::imagemBanco(QStringLiteral("medicos") + regra::tx(Registro, "A_MEDICOS"), QStringLiteral("RUBRICA"));
    m_relatorio->Assinatura = rubrica;
    m_relatorio->AssinaturaHabilitada = !rubrica.isNull();
    registro::mostraImpressao(m_relatorio->Documento(static_cast<int>(chaveAtual())), direto());
}
