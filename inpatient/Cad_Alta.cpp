/*
 * Keeps the discharge reports of admissions: the record page, a searchable list, printing, PDF
 * export and digital signing. Registro holds the report; its validation handlers look up
 * attendance and professionals, and mostraCabecalho refills what the bound controls do not cover.
 * A save passes through beforePost, which checks the TISS reason and books the return visit, and
 * then afterPost, which updates the admission tables, all on Registro's transaction. Signing first
 * saves an open edit, then hands the report to the cloud page as a PDF or to an installed sender
 * as JSON, whose returned hash is written apart from the normal save.
 */
#include "inpatient/Cad_Alta.h"

#include <QtCore/QByteArray>
#include <QtCore/QDir>
#include <QtCore/QDateTime>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QStringList>
#include <QtCore/QTime>
#include <QtCore/QVariant>
#include <QtGui/QImage>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <optional>

#include "clinical_documents/AssinaturaNuvem.h"
#include "clinical_documents/BancoImagens.h"
#include "clinical_documents/ReceitaComum.h"
#include "clinical_documents/frImpresso.h"
#include "data/CamposRegra.h"
#include "data/Arquivos.h"
#include "data/DadosEmpresa.h"
#include "data/DadosUsuarios.h"
#include "data/DadosConvenios.h"
#include "data/Parametros.h"
#include "data/Programas.h"
#include "data/U_SGBD.h"
#include "data/UtilJanelas.h"
#include "inpatient/Ficha_EvolucaoOutInf2.h"
#include "inpatient/OcupLeito.h"
#include "inpatient/RelAlta.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Event.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Document.h"
#include "platform/report/Render.h"
#include "platform/text/Rtf.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DBRichEdit.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "platform/ui/PageScroll.h"
#include "platform/ui/WindowRegistry.h"
#include "platform/ui/RecordWindow.h"
#include "ui_Cad_Alta.h"

namespace {

// HASH is written only by the signing.
const char* const kCadAltaColunas[] = {"CODIGO",   "CODIGOCPS", "DATA",      "A_MEDICO",  "MEDRESP", "MOTIVO", "TIPO_ALTA",
                                       "TIPOALTATISS", "HISTORICO", "DIAGNOSTICO", "EVOLUCAO", "MEDICAMENTO", "PLANO", "CONDICAO",
                                       "PRXCONSULTA", "USER1",     "DATAUSER1", "IP1",       "VERSAO1", "USER2",  "DATAUSER2",
                                       "IP2",      "VERSAO2"};

// The position gives the stored digit: with the blank item added in front, "3 - Transferência"
// sits at index 3 and is stored as "3". A new reason goes at the end, and the limit of 7 in the
// two places that select the item must grow with it.
const char* const kCadAltaMotivos[] = {"1 - Alta", "2 - Óbito", "3 - Transferência", "4 - Evasão", "5 - Suspensas", "6 - A pedido",
                                       "7 - Internação"};

// Used by the validation of both professional fields: an unknown code is refused, so the value is
// not accepted and no name is left beside a wrong number.
QString cadAltaNomeMedico(const QVariant& codigo)
{
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringList{QStringLiteral("SELECT A_NOME"), QStringLiteral("FROM MEDICOS"), QStringLiteral("WHERE A_MEDICOS = :CODIGO")});
    q.setParam(QStringLiteral("CODIGO"), codigo.toInt());
    q.open();
    if (q.isEmpty()) regra::recusa(ui::MsgKind::Error, QStringLiteral("Profissional não encontrado"));
    return q.field(0)->asString().trimmed();
}

// Runs one statement on the transaction it is given and does not commit. This lets gravaJunto stay
// inside the report's save, while the signing commits by itself.
void cadAltaExecuta(db::Transaction* tr, const QString& sql, const QVariantMap& params)
{
    db::Query q(tr->database(), tr);
    q.setSql(QStringList{sql});
    for (auto it = params.cbegin(); it != params.cend(); ++it) q.setParam(it.key(), it.value());
    q.execSQL();
}

}  // namespace

namespace relatorioalta {

// Returns a reference to a function kept for the life of the program, so another part can install
// the provider by assigning to it. It starts empty and must be tested before it is called.
std::function<QString()>& tokenAssinatura()
{
    static std::function<QString()> f;
    return f;
}

// Same arrangement for the sender: it takes the document and the token and returns the hash. While
// it is empty, AssinaturaAvancadaClick stops before building anything.
std::function<QString(const QByteArray&, const QString&)>& enviaAssinatura()
{
    static std::function<QString(const QByteArray&, const QString&)> f;
    return f;
}

// Joins the six texts under their titles in a fixed order, so the caller must pass history,
// diagnosis, evolution, exams, guidance and condition in that order. A shorter list gives titles
// with nothing after them, as value(i) returns an empty string past the end.
QString textoAssinatura(const QStringList& textos)
{
    static const char* const titulos[] = {"HISTÓRIA DA ADMISSÃO:", "SUSPEITA(S) DIAGNOÓSTICA(S):", "EVOLUCÃO NO INTERNAMENTO:",
                                          "EXAMES LABORATÓRIAS:",  "ORIENTAÇÕES APÓS ALTA:",       "CONDIÇÕES DE ALTA:"};
    QStringList partes;
    for (int i = 0; i < 6; ++i) partes << QString::fromUtf8(titulos[i]) + textos.value(i);
    // Every line ends with CR LF, as the signed text was always kept.
    QString texto = partes.join(QLatin1Char('\n'));
    // Existing CR LF pairs are reduced to LF first. Without this step "a\r\nb" would become
    // "a\r\r\nb" in the next replacement.
    texto.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    texto.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return texto;
}

// Builds two nested documents. The inner one describes the report and carries its text in Base64;
// it is then written compactly, encoded in Base64 again and placed in "data" of the outer one, so
// a reader has to decode twice to reach the text.
QByteArray documentoAssinatura(const DadosAssinatura& d)
{
    // Built by the JSON library: quotes and line breaks in the texts are escaped.
    QJsonObject interno;
    interno.insert(QStringLiteral("TABELA"), QStringLiteral("ALTA"));
    interno.insert(QStringLiteral("CHAVE"), d.codigo);
    interno.insert(QStringLiteral("PROFISSIONAL"), d.usuario);
    interno.insert(QStringLiteral("DATA"), d.dataCriacao);
    interno.insert(QStringLiteral("CODICOCPS"), d.atendimento);
    interno.insert(QStringLiteral("PACIENTE"), d.paciente);
    // The text is turned into UTF-8 before encoding, so accented letters survive; the Base64
    // result is plain ASCII and fits a JSON string without escapes.
    interno.insert(QStringLiteral("CONTEUDO"), QString::fromLatin1(d.texto.toUtf8().toBase64()));
    QJsonObject envio;
    envio.insert(QStringLiteral("cnpj"), d.cnpj);
    envio.insert(QStringLiteral("type"), QStringLiteral("prontuario") + d.atendimento + QStringLiteral(".json"));
    envio.insert(QStringLiteral("filename"), QStringLiteral("RELATORIO DE ALTA"));
    envio.insert(QStringLiteral("medicalRecord"), d.codigo);
    envio.insert(QStringLiteral("register"), d.codigo);
    envio.insert(QStringLiteral("cpf"), d.cpfUsuario);
    envio.insert(QStringLiteral("cpf_patient"), d.cpfPaciente);
    envio.insert(QStringLiteral("data"), QString::fromLatin1(QJsonDocument(interno).toJson(QJsonDocument::Compact).toBase64()));
    return QJsonDocument(envio).toJson(QJsonDocument::Indented);
}

}  // namespace relatorioalta

// Gives the base window its table, alias and key, then prepares the dataset, the lookups, the list
// page and the embedded panels. The alias "A" is the one used in Registro's SELECT and in the
// WHERE clauses passed to mostra, so they must change together.
TCad_Alta::TCad_Alta(QWidget* parent)
    : TJanelaRegistro({QStringLiteral("ALTA"), QStringLiteral("A"), QStringLiteral("CODIGO"), QStringLiteral("Relatório de Alta"), 3,
                       QStringLiteral("Relatório de ALTA, não encontrado!")},
                      parent),
      m_ui(std::make_unique<Ui::TCad_Alta>())
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("Cad_Alta"));
    TSGBD& s = *SGBD();
    Registro = new db::DataSet(s.Fatura, s.TransFatura, this);
    Registro->setObjectName(QStringLiteral("Alta"));
    // A report whose professional row is gone is not shown.
    Registro->setSql(QStringList{QStringLiteral("SELECT A.*, M.A_NOME MEDICO"), QStringLiteral("FROM ALTA A"),
                                 QStringLiteral("INNER JOIN MEDICOS M ON (M.a_medicos=A.a_medico)"), QStringLiteral("WHERE (1=1)")});
    // The column list is what the save commands are built from. MEDICO, which comes from the join,
    // is absent, so it can be filled for display without being written to ALTA.
    QStringList colunas;
    for (const char* c : kCadAltaColunas) colunas << QLatin1String(c);
    registro::comandos(Registro, QStringLiteral("ALTA"), QStringLiteral("CODIGO"), colunas);
    // The refresh uses a LEFT JOIN, unlike the main query, so a row already on screen is still
    // found by its key when its professional has no row; the name is then null.
    Registro->setRefreshSql(
        QStringLiteral("SELECT A.*, M.A_NOME MEDICO FROM ALTA A LEFT JOIN MEDICOS M ON (M.A_MEDICOS = A.A_MEDICO) WHERE A.CODIGO = :CODIGO"));
    // The number is drawn from GEN_ALTA at the post, so a new report that is cancelled uses none
    // up.
    Registro->generatorField = {QStringLiteral("CODIGO"), QStringLiteral("GEN_ALTA"), 1, db::DataSet::GeneratorField::Apply::OnPost};
    const struct {
        const char* campo;
        const char* rotulo;
    } obrigatorios[] = {{"DATA", "Data"}, {"A_MEDICO", "Profissional"}, {"MEDRESP", "Médico Resp."}, {"MOTIVO", "Tipo"}};
    // Required fields carry a readable label, as names like MEDRESP would mean little to the user.
    for (const auto& o : obrigatorios) {
        db::Field* f = Registro->addField(QLatin1String(o.campo));
        f->required = true;
        f->displayLabel = QString::fromUtf8(o.rotulo);
    }
    for (const char* c : {"DATA", "PRXCONSULTA"}) {
        db::Field* f = Registro->addField(QLatin1String(c));
        f->displayFormat = QStringLiteral("dd/MM/yyyy hh:mm");
        f->editMask = QLatin1String(c) == QLatin1String("DATA") ? QStringLiteral("!99/99/0000 00:00;1;_") : QStringLiteral("!99/99/0000 90:00;1;_");
    }
    // An empty value passes here. A known attendance reloads the admission note, and a new report
    // may also have its history filled in. Admissao is created further down; this works because
    // the handler reads the member when it runs, not when it is assigned.
    Registro->addField(QStringLiteral("CODIGOCPS"))->onValidate = [this](db::Field& f) {
        if (f.asString().trimmed().isEmpty()) return;
        if (!registro::pacienteDoAtendimento(f.value()).achado) regra::recusa(ui::MsgKind::Error, QStringLiteral("Prontuário não encontrado"));
        Admissao->close();
        Admissao->setParam(QStringLiteral("codigocps"), f.value().toLongLong());
        Admissao->open();
        // Limited to inserts, so changing the attendance of a stored report does not overwrite a
        // history already written.
        if (Registro->state() == db::State::Insert && LeParametro(QStringLiteral("RelAltaHistoricoCPS")) == QLatin1String("S"))
            historicoDoAtendimento(f.value().toLongLong());
    };
    Registro->addField(QStringLiteral("A_MEDICO"))->onValidate = [this](db::Field& f) {
        if (f.asString().trimmed().isEmpty()) return;
        // The name goes into the joined MEDICO column, so the bound control shows it at once
        // without a re-read.
        regra::poe(Registro, "MEDICO", cadAltaNomeMedico(f.value()));
    };
    Registro->addField(QStringLiteral("MEDRESP"))->onValidate = [this](db::Field& f) {
        if (f.asString().trimmed().isEmpty()) return;
        // There is no joined column for this second professional, so the name is put straight into
        // the control; mostraCabecalho looks it up again when the record changes.
        m_ui->w_MedResp->setText(cadAltaNomeMedico(f.value()));
    };
    // Stamps the author's user, time, station and version, which the audit button shows later as
    // the creation data.
    Registro->onNewRecord = [](db::DataSet& ds) {
        regra::poe(&ds, "DATA", QDateTime::currentDateTime());
        regra::poe(&ds, "USER1", registro::usuario());
        regra::poe(&ds, "DATAUSER1", QDateTime::currentDateTime());
        regra::poe(&ds, "IP1", registro::ipEstacao());
        regra::poe(&ds, "VERSAO1", registro::versao());
        regra::poe(&ds, "TIPO_ALTA", QStringLiteral("1"));
        // When the user is linked to a professional, both professional fields start with that
        // code. With 0 they stay empty, and being required they must be chosen before the save.
        const int medico = receita::medicoLogado();
        if (medico != 0) {
            regra::poe(&ds, "A_MEDICO", medico);
            regra::poe(&ds, "MEDRESP", medico);
        }
    };
    // Only the professional who wrote a report changes or deletes it.
    const auto guarda = [](db::DataSet& ds) {
        // Compared as text: code 15 becomes "15" and matches a stored "15". A user without a
        // professional gives "0", which does not match another person's report.
        if (QString::number(receita::medicoLogado()) != regra::tx(&ds, "A_MEDICO").trimmed())
            regra::recusa(ui::MsgKind::Warning, QStringLiteral("Só é possivel alterar/excluir relatório de altas que você mesmo criou"));
    };
    // The refusal comes before the dataset enters edit or removes the row, so the record stays as
    // it was.
    Registro->beforeEdit = guarda;
    Registro->beforeDelete = guarda;
    // Stamps the second set of audit columns and leaves the creation set untouched. It runs after
    // the guard has accepted the edit, so a refused attempt leaves no trace on the row.
    Registro->afterEdit = [](db::DataSet& ds) {
        regra::poe(&ds, "USER2", registro::usuario());
        regra::poe(&ds, "DATAUSER2", QDateTime::currentDateTime());
        regra::poe(&ds, "IP2", registro::ipEstacao());
        regra::poe(&ds, "VERSAO2", registro::versao());
    };
    Registro->beforePost = [this](db::DataSet& ds) {
        // The reasons are copied to the attendance with the report: an empty
        // TISS reason is asked for before anything is written.
        if (LeParametro(QStringLiteral("PreencheMotivoAltaRel")) == QLatin1String("S") && regra::tx(&ds, "TIPOALTATISS").trimmed().isEmpty())
            regra::recusa(ui::MsgKind::Warning, QStringLiteral("Favor informar o Motivo (TISS) da alta."));
        // Cleared before the booking, so a flag left by an earlier save that failed later cannot
        // announce an appointment for this one.
        m_marcou = false;
        // Runs before the report is written: a taken slot refuses the whole save, and the user can
        // change the return date while still editing.
        marcaRetorno();
        // Drops whatever code the new row holds, leaving the number to the generator at the post.
        if (ds.state() == db::State::Insert) ds.fieldByName(QStringLiteral("CODIGO"))->clear();
    };
    xRegistro = new db::DataSource(Registro, this);
    registro::ligaControles(m_ui->TabFicha, xRegistro);
    for (ui::DBEdit* e : {m_ui->w_CODIGO, m_ui->w_NomeMedico}) e->setReadOnly(true);

    MotivoAltaTiss = new db::Query(s.Fatura, s.TransFatura, this);
    // A starting text only: FiltraMotivosAltaTISS replaces the whole query, filter included,
    // before each opening.
    MotivoAltaTiss->setSql(QStringList{QStringLiteral("SELECT CODIGO, DESCRICAO "), QStringLiteral("FROM TISS114"), QStringLiteral("ORDER BY CODIGO")});
    Admissao = new db::Query(s.Fatura, s.TransFatura, this);
    // The order of the columns matters: mostraCabecalho reads the history as field 1.
    Admissao->setSql(QStringList{QStringLiteral("SELECT motivo, historico FROM ADMISSAOMEDICA"), QStringLiteral("WHERE codigocps  = :codigocps")});

    // The blank item takes index 0, so index and stored digit agree and "no reason" can be chosen.
    m_ui->w_MotivoAlta->addItem(QString());
    for (const char* m : kCadAltaMotivos) m_ui->w_MotivoAlta->addItem(QString::fromUtf8(m));
    // The lists store the digit and the TISS code, not the text shown.
    connect(m_ui->w_MotivoAlta, &QComboBox::activated, this, [this](int i) {
        ui::runGuarded([this, i] {
            if (!registro::editando(Registro)) return;
            regra::poe(Registro, "MOTIVO", i <= 0 ? QVariant() : QVariant(QString::number(i)));
        });
    });
    connect(m_ui->w_TipoAltaTiss, &QComboBox::activated, this, [this](int i) {
        ui::runGuarded([this, i] {
            if (!registro::editando(Registro)) return;
            // The code is kept as the item's data. The blank item has none, so its QVariant is
            // invalid and null is stored.
            const QVariant codigo = m_ui->w_TipoAltaTiss->itemData(i);
            regra::poe(Registro, "TIPOALTATISS", codigo.isValid() ? codigo : QVariant());
        });
    });
    // Connects a button to a member function under the error guard, so a refused action ends in a
    // message and not in an exception crossing Qt's event loop.
    const auto liga = [this](QPushButton* b, void (TCad_Alta::*fn)()) {
        connect(b, &QPushButton::clicked, this, ui::guarded([this, fn] { (this->*fn)(); }));
    };
    liga(m_ui->BuscaProntuario, &TCad_Alta::BuscaProntuarioClick);
    liga(m_ui->BuscaProfissional, &TCad_Alta::BuscaProfissionalClick);
    liga(m_ui->BuscaMapa, &TCad_Alta::BuscaMapaClick);
    liga(m_ui->BotaoCPS, &TCad_Alta::BuscaCPSClick);
    liga(m_ui->AssinaturaAvancada, &TCad_Alta::AssinaturaAvancadaClick);
    connect(xRegistro, &db::DataSource::recordChanged, this, [this] { ui::runGuarded([this] { mostraCabecalho(); }); });
    // Just the attendance changes the patient, ward and offered reasons, so the full header with
    // its queries is rebuilt for that field. Other changes need no more than putting the two lists
    // back in step with the record.
    connect(xRegistro, &db::DataSource::fieldChanged, this, [this](db::Field* f) {
        if (f && f->fieldName() == QLatin1String("CODIGOCPS")) ui::runGuarded([this] { mostraCabecalho(); });
        else ui::runGuarded([this] {
            const int motivo = registro::temLinha(Registro) ? regra::tx(Registro, "MOTIVO").trimmed().toInt() : 0;
            m_ui->w_MotivoAlta->setCurrentIndex(motivo >= 1 && motivo <= 7 ? motivo : 0);
            const int pos = m_ui->w_TipoAltaTiss->findData(regra::tx(Registro, "TIPOALTATISS").trimmed());
            m_ui->w_TipoAltaTiss->setCurrentIndex(pos < 0 ? 0 : pos);
        });
    });

    // The list page: every report, newest first, by the patient's name.
    ListaAltas = new db::Query(s.Fatura, s.TransFatura, this);
    ListaAltas->setObjectName(QStringLiteral("ListaAltas"));
    // The WHERE must stay at position 5, counting from 0, because FiltraLista replaces that line.
    // Joining another table before it means changing the index there too. The inner joins leave
    // out reports whose attendance, patient or professional is gone.
    ListaAltas->setSql(QStringList{
        QStringLiteral("SELECT A.CODIGO, A.DATA, A.CODIGOCPS, P.A_NOME, M.A_NOME AS NOMEPROFISSIONAL, C.A_DATAFAT, C.DATASAIDA, C.HORASAIDA"),
        QStringLiteral("FROM ALTA A"), QStringLiteral("INNER JOIN CPS1 C ON (C.CODIGOCPS = A.CODIGOCPS)"),
        QStringLiteral("INNER JOIN PACIENTE P ON (P.CODIGOPAC = C.CODIGOPAC)"), QStringLiteral("INNER JOIN MEDICOS M ON (M.A_MEDICOS = A.A_MEDICO)"),
        QStringLiteral("WHERE (1=1)"), QStringLiteral("ORDER BY A.CODIGO DESC")});
    for (const char* c : {"DATA", "A_DATAFAT", "DATASAIDA"}) ListaAltas->addField(QLatin1String(c))->displayFormat = QStringLiteral("dd/MM/yyyy");
    ListaAltas->addField(QStringLiteral("HORASAIDA"))->displayFormat = QStringLiteral("hh:mm");
    xLista = new db::DataSource(ListaAltas, this);
    m_ui->GridLista->setDataSource(xLista);
    m_ui->GridLista->setColumns({{QStringLiteral("CODIGO"), QStringLiteral("Ficha"), 60},
                                 {QStringLiteral("DATA"), QStringLiteral("Data"), 80},
                                 {QStringLiteral("CODIGOCPS"), QStringLiteral("Atendimento"), 80},
                                 {QStringLiteral("A_NOME"), QStringLiteral("Paciente"), 260},
                                 {QStringLiteral("NOMEPROFISSIONAL"), QStringLiteral("Profissional"), 200},
                                 {QStringLiteral("A_DATAFAT"), QStringLiteral("Internado em"), 90},
                                 {QStringLiteral("DATASAIDA"), QStringLiteral("Data Saida"), 90},
                                 {QStringLiteral("HORASAIDA"), QStringLiteral("Hora"), 50}});
    LigaPintaLinhasGrade(*m_ui->GridLista);
    connect(m_ui->w_NomeLista, &QLineEdit::editingFinished, this, ui::guarded([this] { FiltraLista(m_ui->w_NomeLista->text()); }));
    // textEdited comes from typing and not from setText, so putting the upper-case text back does
    // not call this handler again.
    connect(m_ui->w_NomeLista, &QLineEdit::textEdited, this, [this](const QString& t) {
        // The field is upper case, as the names are kept.
        if (t != t.toUpper()) m_ui->w_NomeLista->setText(t.toUpper());
    });
    connect(m_ui->GridLista, &QAbstractItemView::doubleClicked, this, ui::guarded([this] { ListaDuploClique(); }));
    // Closing and opening on each visit to the page shows reports saved since. A name filter set
    // before stays in the query, since only FiltraLista changes that line.
    connect(m_ui->PageControl1, &QTabWidget::currentChanged, this, ui::guarded([this] {
                if (m_ui->PageControl1->currentWidget() != m_ui->TabLista) return;
                ListaAltas->close();
                ListaAltas->open();
            }));

    // The attendance's documents and pictures.
    Impressos = new TfrImpresso(m_ui->TabImpressos);
    Impressos->setObjectName(QStringLiteral("frImpresso1"));
    m_ui->layoutImpressos->addWidget(Impressos);
    BancoImagens1 = new TBancoImagens(m_ui->TabImagens);
    BancoImagens1->setObjectName(QStringLiteral("BancoImagens1"));
    m_ui->layoutImagens->addWidget(BancoImagens1);
    ui::scrollTabPages(m_ui->PageControl2);
    connect(m_ui->PageControl2, &QTabWidget::currentChanged, this, [this](int i) { ui::runGuarded([this, i] { abaInternaMudou(i); }); });

    liga(m_ui->SolicitarExames, &TCad_Alta::SolicitarExamesClick);
    liga(m_ui->UCI, &TCad_Alta::UCIClick);
    // The exam request belongs to the scheduling side: without it the button is not offered.
    m_ui->SolicitarExames->setVisible(ui::windowRegistry().contains(QStringLiteral("TSolicitaInter")));
    // Reading a parameter can fail; the guard keeps such an error from stopping the construction
    // of the window.
    ui::runGuarded([this] {
        const bool uci = LeParametro(QStringLiteral("ModeloUCI")) == QLatin1String("S");
        m_ui->UCI->setVisible(uci);
        m_ui->DiretoUCI->setVisible(uci);
    });
    montaRegistro();
    // The report and what is written beside it share the report's commit.
    db::chain(Registro->afterPost, [this](db::DataSet&) {
        // Joined to the end of the existing afterPost handlers instead of replacing them. If one
        // of the updates fails, the exception skips the message below, so a booking is not
        // announced for a save that failed.
        gravaJunto();
        if (m_marcou) ui::information(QStringLiteral("Marcação realizada com sucesso"));
        m_marcou = false;
    });
    // The lambda reads the record at the click, so the button serves whichever report is shown. A
    // report not changed since its creation has no second date, and an invalid date becomes an
    // empty text instead of a malformed one.
    estado->setAuditButton(m_ui->Auditoria, [this] {
        if (!registro::temLinha(Registro)) return;
        const auto quando = [this](const char* c) {
            const QDateTime d = Registro->fieldByName(QLatin1String(c))->asDateTime();
            return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")) : QString();
        };
        MostraAuditoria(regra::tx(Registro, "USER1"), regra::tx(Registro, "USER2"), quando("DATAUSER1"), quando("DATAUSER2"),
                        regra::tx(Registro, "IP1"), regra::tx(Registro, "VERSAO1"), regra::tx(Registro, "IP2"), regra::tx(Registro, "VERSAO2"));
    });
}

TCad_Alta::~TCad_Alta()
{
    // The source is a child of the window and outlives this destructor's body. Cutting its signals
    // keeps the handlers from touching m_ui, which is destroyed before the QObject children.
    if (xRegistro) xRegistro->disconnect(this);
}

QWidget* TCad_Alta::campoInicial() const { return m_ui->w_DataHora; }

// The two lists are filled by hand and not bound to a field, so they do not follow the dataset's
// state by themselves.
void TCad_Alta::estadoMudou()
{
    const bool editando = registro::editando(Registro);
    m_ui->w_MotivoAlta->setEnabled(editando);
    m_ui->w_TipoAltaTiss->setEnabled(editando);
}

// Rebuilds everything around the report that is not a field of it: patient, responsible
// professional, bed, admission note, TISS reasons, photo and the two lists. It also runs with no
// record at all, and then leaves these blank, so nothing of the previous patient stays on screen.
void TCad_Alta::mostraCabecalho()
{
    // A report being typed counts as a record too, so the header follows the attendance before the
    // first save.
    const bool linha = registro::temLinha(Registro) || registro::editando(Registro);
    const QVariant cps = linha ? Registro->fieldByName(QStringLiteral("CODIGOCPS"))->value() : QVariant();
    const registro::PacienteAtendimento p = cps.isNull() ? registro::PacienteAtendimento{} : registro::pacienteDoAtendimento(cps);
    m_ui->w_paciente->setText(p.nome);
    m_ui->w_codigopac->setText(p.achado ? QString::number(p.codigoPac) : QString());
    m_ui->w_apelido->setText(p.nomeSocial.isEmpty() ? QString() : QStringLiteral("Nome Social: ") + p.nomeSocial);
    m_ui->w_apelido->setStyleSheet(p.nomeSocial.isEmpty() ? QString() : QStringLiteral("color: fuchsia;"));
    const QString resp = linha ? regra::tx(Registro, "MEDRESP").trimmed() : QString();
    QString nomeResp;
    // A code without a row gives a blank name here, where validation would refuse it: browsing an
    // old report must not be stopped by a missing professional.
    if (!resp.isEmpty()) {
        db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
        q.setSql(QStringList{QStringLiteral("SELECT A_NOME FROM MEDICOS WHERE A_MEDICOS = :C")});
        q.setParam(QStringLiteral("C"), resp.toInt());
        q.open();
        if (!q.isEmpty()) nomeResp = q.field(0)->asString().trimmed();
    }
    m_ui->w_MedResp->setText(nomeResp);
    // The ward and bed of the newest bed period.
    QString leito;
    if (p.achado) {
        db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
        // Date and hour descending with FIRST 1 pick the latest bed period. The left joins keep
        // that period even when its ward or bed row is missing; the missing name is then blank
        // around the " - ".
        q.setSql(QStringList{QStringLiteral("SELECT FIRST 1 AL.A_NOME, L.A_NOME AS A_NOME1 FROM INTER4 I"),
                             QStringLiteral("LEFT JOIN ALAS AL ON (AL.A_ALA = I.A_ALA) LEFT JOIN LEITOS L ON (L.LEITO = I.LEITO)"),
                             QStringLiteral("WHERE I.CODIGOINT = :C ORDER BY I.DATA DESC, I.HORA DESC")});
        q.setParam(QStringLiteral("C"), cps.toLongLong());
        q.open();
        if (!q.isEmpty()) leito = q.field(0)->asString().trimmed() + QStringLiteral(" - ") + q.field(1)->asString().trimmed();
    }
    m_ui->w_Leito->setText(leito);
    QString historico;
    if (p.achado) {
        Admissao->close();
        Admissao->setParam(QStringLiteral("codigocps"), cps.toLongLong());
        Admissao->open();
        // The note is cut at 3000 characters for display; the stored text is not changed.
        if (!Admissao->isEmpty()) historico = Admissao->field(1)->asString().left(3000);
    }
    m_ui->w_motivo->setPlainText(historico);
    // Must come before the selection at the end of this method: it empties and refills the TISS
    // list, and findData can only find a code among the items of this attendance's insurer.
    FiltraMotivosAltaTISS();
    CarregaFotoPaciente(m_ui->Image2);
    // Pictures are read again only while their page is the one shown; otherwise they wait until
    // the user opens it.
    if (m_ui->PageControl2->currentWidget() == m_ui->TabImagens) abaInternaMudou(m_ui->PageControl2->currentIndex());
    // A blank or non-numeric reason converts to 0, and anything outside 1 to 7 falls back to the
    // blank item.
    const int motivo = linha ? regra::tx(Registro, "MOTIVO").trimmed().toInt() : 0;
    m_ui->w_MotivoAlta->setCurrentIndex(motivo >= 1 && motivo <= 7 ? motivo : 0);
    const int pos = linha ? m_ui->w_TipoAltaTiss->findData(regra::tx(Registro, "TIPOALTATISS").trimmed()) : -1;
    // findData gives -1 for an empty or unlisted code; 0 shows the blank item. The stored code is
    // not changed by this.
    m_ui->w_TipoAltaTiss->setCurrentIndex(pos < 0 ? 0 : pos);
}

void TCad_Alta::FiltraMotivosAltaTISS()
{
    // The reasons offered follow the kind and TISS version of the attendance's insurer.
    QString filtro = QStringLiteral("WHERE (VERSAO IS NULL) OR (VERSAO='')");
    QString versao;
    const QVariant cps = registro::temLinha(Registro) || registro::editando(Registro) ? Registro->fieldByName(QStringLiteral("CODIGOCPS"))->value()
                                                                                    : QVariant();
    if (!cps.isNull()) {
        db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
        q.setSql(QStringList{QStringLiteral("SELECT V.FROMCONVENIO, V.VERSAO_SCHEMA FROM CPS1 C"),
                             QStringLiteral("INNER JOIN CONVENIO V ON (V.CONVENIO = C.CONVENIO) WHERE C.CODIGOCPS = :C")});
        q.setParam(QStringLiteral("C"), cps.toLongLong());
        q.open();
        if (!q.isEmpty()) {
            const int grupo = q.field(0)->asInteger();
            versao = q.field(1)->asString().trimmed();
            // Group 10 is tested before the version, so its own set applies even when the insurer
            // has a schema filled in.
            if (grupo == 10) filtro = QStringLiteral("WHERE (VERSAO='SUS') OR ((VERSAO IS NULL) OR (VERSAO=''))");
            else if (!versao.isEmpty()) filtro = QStringLiteral("WHERE VERSAO = :VERSAO");
        }
    }
    MotivoAltaTiss->close();
    MotivoAltaTiss->setSql(QStringList{QStringLiteral("SELECT CODIGO, DESCRICAO "), QStringLiteral("FROM TISS114"), filtro,
                                       QStringLiteral("ORDER BY CODIGO")});
    // versao may be filled while the filter of group 10 is in use, and that SQL has no such
    // parameter, so the text is checked before it is set.
    if (!versao.isEmpty() && filtro.contains(QLatin1String(":VERSAO"))) MotivoAltaTiss->setParam(QStringLiteral("VERSAO"), versao);
    MotivoAltaTiss->open();
    if (filtro.contains(QLatin1String(":VERSAO")) && MotivoAltaTiss->isEmpty()) {
        MotivoAltaTiss->close();
        // Position 2 is the filter in the list set above. The replacement has no parameter, so the
        // query can be opened again straight away.
        MotivoAltaTiss->setSqlLine(2, QStringLiteral("WHERE (VERSAO='Todos')"));
        MotivoAltaTiss->open();
    }
    // Clearing drops the selection as well, so whoever calls this has to select the record's
    // reason again afterwards. The code goes in both as the end of the text and as the data that
    // gets stored.
    m_ui->w_TipoAltaTiss->clear();
    m_ui->w_TipoAltaTiss->addItem(QString());
    for (MotivoAltaTiss->first(); !MotivoAltaTiss->eof(); MotivoAltaTiss->next())
        m_ui->w_TipoAltaTiss->addItem(MotivoAltaTiss->field(1)->asString().trimmed() + QStringLiteral(" - ") + MotivoAltaTiss->field(0)->asString().trimmed(),
                                      MotivoAltaTiss->field(0)->asString().trimmed());
}

// The history of a new report from the attendance's own clinical notes.
void TCad_Alta::historicoDoAtendimento(qint64 cps)
{
    // Reads the notes of the attendance and puts them together under labels. It is called from the
    // validation of CODIGOCPS in a new report, so the result is a starting text that the user can
    // still edit.
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringList{QStringLiteral("SELECT ATENDIMENTO, EXAME, DIAGNOSTICO, TRATAMENTO FROM CPS1 WHERE CODIGOCPS = :C")});
    q.setParam(QStringLiteral("C"), cps);
    q.open();
    if (q.isEmpty()) return;
    // The labels follow the order of the columns in the SELECT, because the loop pairs them by
    // index.
    const char* const rotulos[] = {"Queixas...........:", "Exame Físico......:", "Diagnóstico.......:", "Tratamento........:"};
    QStringList partes;
    // A null note leaves out its label as well. The notes may hold RTF, so they are reduced to
    // plain text before being joined.
    for (int i = 0; i < 4; ++i)
        if (!q.field(i)->isNull()) partes << QString::fromUtf8(rotulos[i]) + text::plainTextOf(q.field(i)->asString());
    const QString historico = partes.join(QLatin1Char('\n'));
    // With nothing to bring over, the field is left alone instead of being emptied.
    if (!historico.trimmed().isEmpty()) regra::poe(Registro, "HISTORICO", historico);
}

// The follow-up appointment: the responsible physician's slot at that
// moment is taken for the patient inside the report's save, only while no
// one has it.
void TCad_Alta::marcaRetorno()
{
    // No return date means no appointment, and the save goes on without a question.
    const QDateTime quando = regra::data(Registro, "PRXCONSULTA");
    if (!quando.isValid()) return;
    const registro::PacienteAtendimento p = registro::pacienteDoAtendimento(Registro->fieldByName(QStringLiteral("CODIGOCPS"))->value());
    // Reading and booking use the report's own transaction, so a save that is rolled back takes
    // the booking with it.
    db::Transaction* tr = Registro->transaction();
    db::Query q(tr->database(), tr);
    q.setSql(QStringList{QStringLiteral("SELECT NUMERO, CODIGOPAC, PACIENTE FROM MARCACAO"),
                         QStringLiteral("WHERE DATA = :DATA AND CAST(HORA AS TIME) = :HORA AND A_MEDICOS = :MEDICO")});
    q.setParam(QStringLiteral("DATA"), quando.date());
    // Seconds and milliseconds are dropped, since the comparison is for equality: 14:30:25 looks
    // for the slot of 14:30:00.
    q.setParam(QStringLiteral("HORA"), QTime(quando.time().hour(), quando.time().minute()));
    q.setParam(QStringLiteral("MEDICO"), regra::inteiro(Registro, "MEDRESP"));
    q.open();
    // No slot at that time is not an error: the user is told, and the report keeps its return date
    // without an appointment.
    if (q.isEmpty()) {
        ui::information(QStringLiteral("Horário não definido na sua agenda para marcação de consulta. Não foi possível marcar a consulta na agenda."));
        return;
    }
    const QVariant numero = q.field(0)->value();
    // The slot already belongs to this patient, as happens when a report is changed and saved
    // again, so nothing is asked or written a second time.
    if (p.achado && q.field(1)->asInteger() == p.codigoPac) return;
    // Kept in a variable because the query is closed before the question, and its fields cannot be
    // read after that.
    const bool ocupado = !q.field(2)->isNull();
    q.close();
    // Answering no saves the report without the appointment. The question comes before the test
    // for a taken slot, so a slot held by someone else stops the save just when the user wanted
    // it.
    if (ui::showMessage(ui::MsgKind::Confirmation, QStringLiteral("Deseja marcar na sua agenda a consulta de revisão do internamento?"),
                        ui::Buttons::YesNo) != ui::Answer::Yes)
        return;
    if (ocupado) regra::recusa(ui::MsgKind::Error, QStringLiteral("Horário ocupado. Impossível marcação"));
    db::Query marca(tr->database(), tr);
    // The condition on PACIENTE repeats the test at the moment of writing. The first read may be
    // old by now, as the question can stay open for long, and the count of changed rows tells
    // whether the slot was still free.
    marca.setSql(QStringList{QStringLiteral("UPDATE MARCACAO SET OBSERVACAO = 'Revisão Int.', CODIGOPAC = :CODIGOPAC, PACIENTE = :PACIENTE"),
                             QStringLiteral("WHERE NUMERO = :NUMERO AND PACIENTE IS NULL")});
    marca.setParam(QStringLiteral("CODIGOPAC"), p.codigoPac);
    marca.setParam(QStringLiteral("PACIENTE"), p.nome.left(50));
    marca.setParam(QStringLiteral("NUMERO"), numero);
    // Another station booked the slot since it was read.
    if (marca.execSQL() == 0) regra::recusa(ui::MsgKind::Error, QStringLiteral("Horário ocupado. Impossível marcação"));
    // Said once the report is written with it.
    m_marcou = true;
}

// Writes what the save means for the admission, on the same transaction as the report and without
// a commit of its own. Each update depends on its parameter being "S"; a report without a valid
// attendance changes nothing.
void TCad_Alta::gravaJunto()
{
    db::Transaction* tr = Registro->transaction();
    const qint64 cps = static_cast<qint64>(regra::num(Registro, "CODIGOCPS"));
    if (cps <= 0) return;
    // Stamps the medical discharge with the database server's clock, so the stations' clocks do
    // not matter. Each later save of the report moves the stamp forward.
    if (LeParametro(QStringLiteral("AltasParciais")) == QLatin1String("S"))
        cadAltaExecuta(tr, QStringLiteral("UPDATE INTER2 SET ALTAMEDICO = CURRENT_TIMESTAMP WHERE CODIGOINT = :C"), {{QStringLiteral("C"), cps}});
    // The same parameter makes beforePost demand the TISS reason, so an empty one does not reach
    // CPS1 through here.
    if (LeParametro(QStringLiteral("PreencheMotivoAltaRel")) == QLatin1String("S"))
        cadAltaExecuta(tr, QStringLiteral("UPDATE CPS1 SET MOTIVO = :M, TIPOALTATISS = :T WHERE CODIGOCPS = :C"),
                       {{QStringLiteral("M"), regra::tx(Registro, "MOTIVO").trimmed()},
                        {QStringLiteral("T"), regra::tx(Registro, "TIPOALTATISS").trimmed()},
                        {QStringLiteral("C"), cps}});
}

void TCad_Alta::BuscaProntuarioClick()
{
    registro::poeEscolha(Registro, "CODIGOCPS", registro::escolheAtendimento());
}

void TCad_Alta::BuscaProfissionalClick()
{
    registro::poeEscolha(Registro, "A_MEDICO", registro::escolheProfissional());
}

// Lets the user pick an admission on the bed map. While editing, the choice goes into the report;
// while browsing, it finds the attendance's reports or starts a new one.
void TCad_Alta::BuscaMapaClick()
{
    // The map is created once and found again among the direct children on later clicks.
    auto* mapa = findChild<TOcupLeito*>(QString(), Qt::FindDirectChildrenOnly);
    if (!mapa) mapa = new TOcupLeito(this);
    mapa->VemdeOnde = QStringLiteral("Cad_Alta");
    // Reset before each showing: the dialog is reused, and a map closed without a choice would
    // otherwise hand back the previous attendance.
    mapa->Codigocps = 0;
    mapa->exec();
    const qint64 codigo = static_cast<qint64>(mapa->Codigocps);
    if (codigo <= 0) return;
    if (registro::editando(Registro)) {
        regra::poe(Registro, "CODIGOCPS", codigo);
        return;
    }
    // Browsing: the attendance's reports, or a new one for it.
    mostra(QStringLiteral("WHERE A.CODIGOCPS = :NAV_CHAVE"), codigo);
    if (!registro::temLinha(Registro)) {
        IncluirClick();
        // Setting the field after the insert has begun runs its validation, which loads the
        // admission note and may fill the history.
        regra::poe(Registro, "CODIGOCPS", codigo);
    }
}

// A cancelled box, a text that is not a number and values up to 0 all end here with the record
// unchanged. When the attendance has no report, the window warns and goes back to the last one, so
// it is not left empty.
void TCad_Alta::BuscaCPSClick()
{
    const std::optional<QString> texto = ui::inputBox(QStringLiteral("Ir Para"), QStringLiteral("CPS..."));
    if (!texto) return;
    const qint64 codigo = texto->trimmed().toLongLong();
    if (codigo <= 0) return;
    mostra(QStringLiteral("WHERE A.CODIGOCPS = :NAV_CHAVE"), codigo);
    if (registro::temLinha(Registro)) return;
    ui::warning(QStringLiteral("Paciente não Possui Relatório de ALTA!"));
    mostraUltimo();
}

// Prepares the printed form of the current report for both printing and PDF export. It may ask a
// question, so it must run where the user can answer.
report::Document TCad_Alta::documentoRelatorio()
{
    // Created on first use and kept as a child of the window; the options below are set again for
    // each document, as they would otherwise carry over from the previous one.
    if (!m_relatorio) m_relatorio = new TRelAlta(this);
    // The signature image belongs to the report's professional and is found under a key such as
    // "medicos15".
    const QImage rubrica = receita::imagemBanco(QStringLiteral("medicos") + regra::tx(Registro, "A_MEDICO").trimmed(), QStringLiteral("RUBRICA"));
    m_relatorio->Assinatura = rubrica;
    // The question is put only when there is an image to add: && stops at a null image, and the
    // document is then made without one.
    m_relatorio->AssinaturaHabilitada =
        !rubrica.isNull() && ui::showMessage(ui::MsgKind::Confirmation, QStringLiteral("Deseja adicionar a assinatura digitalizada do médico no prontuário?"),
                                             ui::Buttons::YesNo) == ui::Answer::Yes;
    // Anything but "N", a missing value included, leaves this on.
    m_relatorio->QRLabel17 = LeParametro(QStringLiteral("assinapacalta")) != QLatin1String("N");
    return m_relatorio->Documento(static_cast<int>(chaveAtual()));
}

void TCad_Alta::imprime()
{
    if (!registro::temLinha(Registro)) return;
    // One copy also when printed directly.
    registro::mostraImpressao(documentoRelatorio(), direto());
}

// Writes the report to the records folder and returns its path; an empty string tells the caller
// to stop. Attendance 1234 with report 56 gives prontuario_1234/relatorioalta_56.pdf under the
// base folder.
QString TCad_Alta::ExportaPdf()
{
    if (!registro::temLinha(Registro)) return {};
    const QString cps = regra::tx(Registro, "CODIGOCPS").trimmed();
    Dados()->FixaCPS(cps);
    const QString base = PastaProntuario();
    if (base.isEmpty()) return {};
    const QString assinado = LeParametro(QStringLiteral("pasta_prontuario_assinado")).trimmed();
    // The folder for the signed copy is created ahead, and only where that parameter is filled in.
    // The result is not tested: the export does not depend on it.
    if (!assinado.isEmpty()) QDir(assinado).mkpath(QStringLiteral("prontuario_") + cps);
    const QString arquivo = QDir(base).filePath(QStringLiteral("prontuario_") + cps + QStringLiteral("/relatorioalta_") +
                                                QString::number(chaveAtual()) + QStringLiteral(".pdf"));
    QString erro;
    // The signer works on this file: without it nothing goes on.
    if (!report::exportPdf(documentoRelatorio(), arquivo, &erro)) {
        ui::error(QStringLiteral("Não foi possível gerar o arquivo PDF do prontuário:\r") + arquivo +
                  (erro.isEmpty() ? QString() : QStringLiteral("\r") + erro));
        return {};
    }
    return arquivo;
}

void TCad_Alta::AssinaturaNuvemClick()
{
    // An open edit is saved first, so the PDF matches the stored report and a new one already has
    // the number used in the file name.
    if (registro::editando(Registro)) ConfirmarClick();
    if (!registro::temLinha(Registro)) return;
    // A failed export has either been reported or found no folder; the page is not opened for a
    // file that does not exist.
    if (ExportaPdf().isEmpty()) return;
    // Nothing comes back from the cloud signer: the page is only opened.
    AbrePaginaAssinatura(QStringLiteral("\\prontuario_") + regra::tx(Registro, "CODIGOCPS").trimmed() + QStringLiteral("\\\\relatorioalta_") +
                         QString::number(chaveAtual()));
}

void TCad_Alta::SolicitarExamesClick()
{
    // The window is made once by the registered factory and kept. Without a factory nothing
    // happens.
    if (!m_solicitacao) {
        const ui::WindowRegistry::Factory fabrica = ui::windowRegistry().factory(QStringLiteral("TSolicitaInter"));
        if (!fabrica) return;
        m_solicitacao = fabrica();
        // Makes this window its owner while Qt::Dialog keeps it a separate window, so it is not
        // drawn inside the form.
        m_solicitacao->setParent(this, Qt::Dialog);
    }
    // Nothing is preset: the request is typed there.
    if (auto* d = qobject_cast<QDialog*>(m_solicitacao.data())) d->exec();
    else m_solicitacao->show();
}

void TCad_Alta::UCIClick()
{
    // The attendance as typed, also while a new report is being written.
    const qint64 cps = m_ui->w_CodigoCPS->text().trimmed().toLongLong();
    // One report object serves all clicks; the attendance is passed each time, so nothing has to
    // be reset.
    if (!m_uci) m_uci = new TFicha_EvolucaoOutInf2(this);
    registro::mostraImpressao(m_uci->Documento(cps), m_ui->DiretoUCI->isChecked());
}

// Shows the reports whose patient name contains the text. "silva" becomes "%SILVA%", which finds
// it anywhere in the name; an empty text becomes "%%" and brings back the full list.
void TCad_Alta::FiltraLista(const QString& nome)
{
    ListaAltas->close();
    // Replaces the WHERE line of the list built in the constructor; the name goes in as a
    // parameter, so quotes in it do no harm to the SQL.
    ListaAltas->setSqlLine(5, QStringLiteral("WHERE P.A_NOME LIKE :NOME "));
    ListaAltas->setParam(QStringLiteral("NOME"), QLatin1Char('%') + nome.trimmed().toUpper() + QLatin1Char('%'));
    ListaAltas->cutLongTextParams = true;
    ListaAltas->open();
}

// Loads the report by its own key, as one attendance can have more than one, and then turns to the
// record page. The record is loaded before the page changes, so the old one is not shown in
// between.
void TCad_Alta::ListaDuploClique()
{
    if (!registro::temLinha(ListaAltas)) return;
    mostra(QStringLiteral("WHERE A.CODIGO = :NAV_CHAVE"), ListaAltas->fieldByName(QStringLiteral("CODIGO"))->asLargeInt());
    m_ui->PageControl1->setCurrentWidget(m_ui->TabFicha);
}

// Loads the page of documents or pictures when it is opened, for the attendance of the record. The
// other pages need nothing.
void TCad_Alta::abaInternaMudou(int indice)
{
    QWidget* aba = m_ui->PageControl2->widget(indice);
    const QString cps = registro::temLinha(Registro) || registro::editando(Registro) ? regra::tx(Registro, "CODIGOCPS").trimmed() : QString();
    if (aba == m_ui->TabImagens) {
        // A new report is sent back to the history page. That change of page calls this method
        // again, which then finds nothing to load and ends.
        if (Registro->state() == db::State::Insert) {
            ui::warning(QStringLiteral("É necessário primeiro Gravar o Cadastro para acessar as imagens"));
            m_ui->PageControl2->setCurrentWidget(m_ui->TabHistorico);
            return;
        }
        // Pictures are kept per attendance under a key such as "prontuario1234". Without an
        // attendance the empty key is still passed on, in place of the previous patient's.
        BancoImagens1->AbreImagens(cps.isEmpty() ? QString() : QStringLiteral("prontuario") + cps);
    } else if (aba == m_ui->TabImpressos) {
        if (!cps.isEmpty()) Impressos->Load(cps.toInt());
    }
}

// Shows the photo of the patient of the current attendance, or clears the label when there is
// none.
void TCad_Alta::CarregaFotoPaciente(QLabel* imagem)
{
    const registro::PacienteAtendimento p = registro::pacienteDoAtendimento(
        registro::temLinha(Registro) || registro::editando(Registro) ? Registro->fieldByName(QStringLiteral("CODIGOCPS"))->value() : QVariant());
    const QString paciente = p.achado ? QString::number(p.codigoPac) : QString();
    // The header is rebuilt at each change of record or attendance; comparing the patient's code
    // avoids reading the same image again. A photo changed meanwhile appears after another patient
    // has been shown.
    if (paciente == m_pacienteFoto) return;
    // Remembered before the image is read, so a patient without a photo is not looked up again
    // each time either.
    m_pacienteFoto = paciente;
    const QImage foto = paciente.isEmpty() ? QImage() : receita::imagemBanco(QStringLiteral("paciente") + paciente, QStringLiteral("FOTO"));
    if (foto.isNull()) imagem->clear();
    else imagem->setPixmap(QPixmap::fromImage(foto));
}

// Chooses between the cloud signer and the installed sender. For the second it checks the
// patient's identification, saves, refuses a report already signed, sends the document and stores
// the returned hash. Each early return leaves HASH as it was.
void TCad_Alta::AssinaturaAvancadaClick()
{
    if (!registro::temLinha(Registro) && !registro::editando(Registro)) return;
    // With a cloud signer the report goes there as a PDF.
    if (!LeParametro(QStringLiteral("SafeID_client_id")).trimmed().isEmpty()) {
        AssinaturaNuvemClick();
        return;
    }
    const QVariant cps = Registro->fieldByName(QStringLiteral("CODIGOCPS"))->value();
    // Copies the row into a map by column name, so the query is closed before the save and the
    // sending. A missing patient gives an empty map, whose values read as empty strings.
    const QVariantMap paciente = [&cps] {
        db::Query p(SGBD()->Fatura, SGBD()->TransFatura);
        p.setSql(QStringList{QStringLiteral("SELECT P.A_NOME, P.A_CPF, P.MATRICULA FROM CPS1 C"),
                             QStringLiteral("INNER JOIN PACIENTE P ON (P.CODIGOPAC = C.CODIGOPAC) WHERE C.CODIGOCPS = :C")});
        p.setParam(QStringLiteral("C"), cps.toLongLong());
        p.open();
        QVariantMap m;
        if (!p.isEmpty())
            for (int i = 0; i < p.fieldCount(); ++i) m.insert(p.field(i)->fieldName(), p.field(i)->asString().trimmed());
        return m;
    }();
    const QString cpfPaciente = paciente.value(QStringLiteral("A_CPF")).toString();
    const QString matricula = paciente.value(QStringLiteral("MATRICULA")).toString();
    // One of the two is enough, and it is tested before the save so that the user can still
    // correct the record with the edit open.
    if (cpfPaciente.isEmpty() && matricula.isEmpty()) {
        ui::warning(QStringLiteral("Necessário CPF do paciente e ou Matricula do Paciente"));
        return;
    }
    // What is signed must be what is stored: the save comes before the texts are read, and it also
    // gives a new report the code sent with them.
    if (registro::editando(Registro)) ConfirmarClick();
    if (!registro::temLinha(Registro)) return;
    // Tested after the save, on the stored row. A second signature would replace the hash of the
    // first.
    if (!regra::tx(Registro, "HASH").trimmed().isEmpty()) {
        ui::warning(QStringLiteral("Prontuário já foi assinado digitalmente anteriormente"));
        return;
    }
    if (!relatorioalta::enviaAssinatura()) return;
    // The texts are edited with formatting, but the signature covers their plain form.
    const auto texto = [](ui::DBRichEdit* e) { return e->toPlainText(); };
    relatorioalta::DadosAssinatura d;
    d.codigo = regra::tx(Registro, "CODIGO").trimmed();
    d.usuario = regra::tx(Registro, "USER1").trimmed();
    d.dataCriacao = regra::data(Registro, "DATAUSER1").toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    d.atendimento = regra::tx(Registro, "CODIGOCPS").trimmed();
    d.paciente = paciente.value(QStringLiteral("A_NOME")).toString();
    d.cnpj = regra::tx(DadosEmpresa()->Empresas, "CNPJ").trimmed();
    d.cpfUsuario = regra::tx(DadosUsuarios()->Vendedor, "A_CPF").trimmed();
    // The registration number takes the place of a missing CPF; the test above makes sure that one
    // of them is there.
    d.cpfPaciente = cpfPaciente.isEmpty() ? matricula : cpfPaciente;
    // The order of the controls must match the titles in textoAssinatura, which pairs them by
    // position.
    d.texto = relatorioalta::textoAssinatura({texto(m_ui->w_HISTORICO), texto(m_ui->w_DIAGNOSTICO), texto(m_ui->w_EVOLUCAO),
                                              texto(m_ui->w_MEDICAMENTO), texto(m_ui->w_PLANO), texto(m_ui->w_CONDICAO)});
    // A token provider is optional: without one the sender is called with an empty token.
    const QString token = relatorioalta::tokenAssinatura() ? relatorioalta::tokenAssinatura()() : QString();
    const QString hash = relatorioalta::enviaAssinatura()(relatorioalta::documentoAssinatura(d), token).trimmed();
    // Only the document's hash marks the report signed.
    if (hash.isEmpty()) return;
    db::Transaction* tr = Registro->transaction();
    // HASH is left out of the columns saved by Registro, so it needs its own UPDATE; an ordinary
    // save of the report therefore does not overwrite it. At most 64 characters are kept.
    cadAltaExecuta(tr, QStringLiteral("UPDATE ALTA SET HASH = :HASH WHERE CODIGO = :CODIGO"),
                   {{QStringLiteral("HASH"), hash.left(64)}, {QStringLiteral("CODIGO"), chaveAtual()}});
    // The report was saved earlier, so this statement has no save to ride on and is committed
    // here.
    tr->commitRetaining();
    // Loads the record again, so the row in memory holds the new hash and the test for an earlier
    // signature works on the next click.
    VaiPara(chaveAtual());
}
