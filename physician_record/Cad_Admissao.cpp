/*
 * Runs the window in which admission notes are browsed, written, saved, printed and sent for
 * signing. Navigation goes through mostra, which replaces the WHERE line of the note's select and
 * opens it again, so moving to another note means a new query and not a step in a list. Hooks on
 * the dataset check fields, stamp users and, after a save, call gravado, which updates the
 * attendance, commits and shows the note again. Signals of xAdmissao keep the buttons, the photo
 * and the pictures page in step with the note. The datasets must exist before liga wires the
 * controls to them.
 */
#include "physician_record/Cad_Admissao.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QList>
#include <QtCore/QMetaObject>
#include <QtCore/QStringList>
#include <QtGui/QImage>
#include <QtGui/QKeyEvent>
#include <QtGui/QKeySequence>
#include <QtGui/QPixmap>
#include <QtGui/QShortcut>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTabWidget>

#include "clinical_documents/BancoImagens.h"
#include "clinical_documents/ReceitaComum.h"
#include "clinical_documents/XRelAdmissaoMedica.h"
#include "clinical_documents/frImpresso.h"
#include "data/Acessos.h"
#include "data/Arquivos.h"
#include "data/CamposRegra.h"
#include "data/DadosAtendimento.h"
#include "data/DadosUsuarios.h"
#include "data/Navegacao.h"
#include "data/Parametros.h"
#include "data/Programas.h"
#include "data/Sessao.h"
#include "data/U_SGBD.h"
#include "inpatient/OcupLeito.h"
#include "lookups/ConsultaCID.h"
#include "lookups/ConsultaProc.h"
#include "patients/ConsultaAPac.h"
#include "clinical_documents/AssinaturaNuvem.h"
#include "physician_record/PaginaAlergias.h"
#include "physician_record/PaginaRegistro.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Event.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Document.h"
#include "platform/report/Preview.h"
#include "platform/report/Render.h"
#include "platform/ui/ChoiceButtons.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DBRichEdit.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "platform/ui/PageScroll.h"
#include "platform/ui/RecordWindow.h"
#include "ui_Cad_Admissao.h"

namespace {

// The WHERE line of the note's select.
constexpr int kAdmWhere = 6;
// The program of the window in the rights catalogue (its main-menu item).
const char* const kAdmPrograma = "Admissão Médica";

// The note's columns the window writes; HORA, ANTECEDENTES, EXAMEGERAL and
// PUPILAS are read only, the audit extras are the database's.
const char* const kAdmColunas[] = {
    "CODIGOCPS", "DATA", "USER1", "USER2", "DATASINC1", "DATASINC2", "PACNOME", "MEDICOASSIST", "ORIGEM", "DESTINO", "MOTIVO",
    "HISTORICO", "USOMEDICACAO", "HAS", "DM", "CARDIOPATIA", "PNEUMOPATIA", "NEFROPATIA", "ASMA", "CIRURGIAS", "TABAGISMO",
    "ETILISMO", "ALERGIA", "NEOPLASIA", "CIRURGIAS_ANTEC", "NEOPLASIA_ANTEC", "OUTROS_ANTEC", "FC", "FR", "TA", "PAM", "TEMPE",
    "SAT", "PVC", "PALIDEZ", "DESNUTRICAO", "DESIDRATACAO", "HEMATOMAS", "ICTERICIA", "CIANOSE", "SUDORESE", "VIAAEREA",
    "PDRESP", "PESCOCO", "PRN", "PEJ", "PIC", "PTRAQ", "INF_ANAMMEDASSIST", "INF_ANAMP", "INF_ANAM_ANEST", "INF_ANAM_FAMIL",
    "INF_ANAM_PRONT", "INF_ANAM_OUTROS", "FAMILIAR_INF", "PACIENTE", "ANESTESISTA", "FAMILIAR", "PELOPRONTUARIO", "AP_RESP",
    "AP_CARDIOV", "RITMO", "R_SINUSIAL", "R_FA", "R_SV", "R_ESV", "R_BAVT", "R_TSV", "R_TV", "R_FV", "ABDOME", "EXTREMIDADES",
    "SISTEMANERVOSO", "S_GLASGOW", "S_RV", "S_RM", "S_RO", "MIDRIASE", "MIOSE", "ISOCORICAS", "ANISOCORICAS", "FOTOREAGENTE",
    "FIXAS", "DEFICTMOTOR", "DM_NAO", "DM_HEMIPAR_D", "DM_HEMIPAR_E", "DM_HEMIPLEGIA_D", "DM_HEMIPLEGIA_E", "DM_PARAPESIA",
    "DM_PARAPLEGIA", "DRENOS", "CVC", "SONDAS", "CATETERES", "OUTROS_CAT", "OUTROS_DRENOS", "OUTROS_SONDAS", "OUTROSACHADOS",
    "LAB", "RX", "ECG", "GASOMETRIA", "OUTROSEXAM", "SUSPEITADIAG", "PLANOTERAP", "PLANODIAG", "PENDENCIA", "PRINCIPAL", "CID"};

// Not the opposite of admNavegando: a closed dataset is neither editing nor browsing, so both give
// false and a caller that also accepts a closed one has to test active() itself.
bool admEditando(const db::DataSet* ds) { return ds->active() && (ds->state() == db::State::Edit || ds->state() == db::State::Insert); }

bool admNavegando(const db::DataSet* ds) { return ds->active() && ds->state() == db::State::Browse; }

// The radio groups of the note (property "campo"): each button's property
// "valor" is the code it stores; another code ticks none.
void admLigaGrupos(QWidget* raiz, db::DataSource* fonte)
{
    db::DataSet* ds = fonte->editable();
    for (QGroupBox* g : raiz->findChildren<QGroupBox*>()) {
        const QString coluna = g->property("campo").toString();
        if (coluna.isEmpty()) continue;
        ui::markFieldControl(g, fonte, coluna);
        const QList<QRadioButton*> botoes = g->findChildren<QRadioButton*>();
        const QList<QAbstractButton*> opcoes(botoes.begin(), botoes.end());
        // Repaints the group from the dataset, which holds the truth; the buttons keep no value of
        // their own. With no open record the value is empty and the group is disabled.
        const auto mostra = [ds, g, coluna, opcoes] {
            const bool aberto = ds->active() && !ds->isEmpty();
            const QString v = aberto ? regra::txAberto(ds, coluna.toLatin1().constData()).trimmed() : QString();
            ui::showChoiceOf(opcoes, v, "valor", true);
            g->setEnabled(admEditando(ds) || (aberto && ds->state() == db::State::Browse));
        };
        for (QRadioButton* b : botoes)
            QObject::connect(b, &QRadioButton::clicked, g, ui::guarded([ds, fonte, b, coluna, mostra] {
                                 // Qt has already moved the tick when this runs. If the record
                                 // cannot go into editing, because there is none or the source
                                 // does not allow it, mostra puts the stored choice back;
                                 // otherwise the click itself starts the edit.
                                 if (!admEditando(ds)) {
                                     if (!fonte->autoEdit || !ds->active() || ds->isEmpty()) {
                                         mostra();
                                         return;
                                     }
                                     ds->edit();
                                 }
                                 regra::poe(ds, coluna.toLatin1().constData(), b->property("valor").toString());
                                 mostra();
                             }));
        // The three signals cover moving to another note, a change of state and a change of the
        // field by other code. With the group as context the connections end when it is destroyed.
        QObject::connect(fonte, &db::DataSource::recordChanged, g, mostra);
        QObject::connect(fonte, &db::DataSource::stateChanged, g, mostra);
        QObject::connect(fonte, &db::DataSource::fieldChanged, g, mostra);
        mostra();
    }
}

}  // namespace

// The order matters: setupUi creates the controls, criaDataSets the datasets, and liga joins the
// two. The newest note is loaded last, so its signals find the window complete and fill the
// buttons and the photo.
TCad_Admissao::TCad_Admissao(QWidget* parent) : QWidget(parent), m_ui(std::make_unique<Ui::TCad_Admissao>())
{
    m_ui->setupUi(this);
    criaDataSets();
    liga();
    m_ui->SpeedButton3->setEnabled(false);
    m_ui->PageControl1->setCurrentWidget(m_ui->TabFicha);
    m_ui->PageControl2->setCurrentIndex(0);
    mostraUltimo();
}

// The datasets are children of the window, so Qt deletes them after this body, when members such
// as m_ui are already gone. A signal or hook reaching the window at that point would use destroyed
// objects.
TCad_Admissao::~TCad_Admissao()
{
    // The datasets go before the controls: their last changes must not reach them.
    if (xAdmissao) xAdmissao->disconnect(this);
    ADMISSAOMEDICA->beforeClose = nullptr;
}

int TCad_Admissao::usuario() const { return Sessao().UsuarioEmUso.toInt(); }

void TCad_Admissao::criaDataSets()
{
    TSGBD& s = *SGBD();
    ADMISSAOMEDICA = new db::DataSet(s.Fatura, s.TransFatura, this);
    ADMISSAOMEDICA->setObjectName(QStringLiteral("ADMISSAOMEDICA"));
    ADMISSAOMEDICA->setSql(QStringList{QStringLiteral("SELECT A.*,"), QStringLiteral("C.AIH20, C.AIH22,"),
                                       QStringLiteral("P.A_NOME AS NOMEDOPACIENTE, P.CODIGOPAC"), QStringLiteral("FROM ADMISSAOMEDICA A"),
                                       QStringLiteral("INNER JOIN CPS1 C ON (C.CODIGOCPS= A.CODIGOCPS)"),
                                       QStringLiteral("INNER JOIN PACIENTE P ON (P.CODIGOPAC=C.CODIGOPAC)"), QStringLiteral("WHERE A.INDICE = 0"),
                                       QStringLiteral("ORDER BY A.INDICE DESC")});
    QStringList nomes, valores, atribuicoes;
    // Three lists grow in step from one table of names, so the insert and the update cannot drift
    // apart. For FC they receive "FC", ":FC" and "FC = :FC". A new column of the note needs just
    // one more entry in kAdmColunas.
    for (const char* c : kAdmColunas) {
        const QString n = QLatin1String(c);
        nomes << n;
        valores << QLatin1Char(':') + n;
        atribuicoes << n + QStringLiteral(" = :") + n;
    }
    ADMISSAOMEDICA->setInsertSql(QStringLiteral("INSERT INTO ADMISSAOMEDICA (INDICE, ") + nomes.join(QStringLiteral(", ")) +
                                 QStringLiteral(") VALUES (:INDICE, ") + valores.join(QStringLiteral(", ")) + QLatin1Char(')'));
    // INDICE is kept out of the assignments: the key is not changed by an edit, and the row is
    // found by its old value.
    ADMISSAOMEDICA->setModifySql(QStringLiteral("UPDATE ADMISSAOMEDICA SET ") + atribuicoes.join(QStringLiteral(", ")) +
                                 QStringLiteral(" WHERE INDICE = :OLD_INDICE"));
    ADMISSAOMEDICA->setDeleteSql(QStringLiteral("DELETE FROM ADMISSAOMEDICA WHERE INDICE = :OLD_INDICE"));
    ADMISSAOMEDICA->keyFields = QStringLiteral("INDICE");
    // The key is drawn when the note is stored: two workstations never share one.
    ADMISSAOMEDICA->generatorField = {QStringLiteral("INDICE"), QStringLiteral("GEN_ADMISSAOMEDICA"), 1,
                                      db::DataSet::GeneratorField::Apply::OnPost};
    db::Field* cps = ADMISSAOMEDICA->addField(QStringLiteral("CODIGOCPS"));
    cps->required = true;
    cps->displayLabel = QStringLiteral("Atendimento");
    // The name comes from the join and is not among the written columns. validaAtendimento fills
    // it once the attendance is found, and beforePost copies it into the note's own PACNOME.
    db::Field* nome = ADMISSAOMEDICA->addField(QStringLiteral("NOMEDOPACIENTE"));
    nome->required = true;
    nome->displayLabel = QStringLiteral("Nome do Paciente");
    db::Field* data = ADMISSAOMEDICA->addField(QStringLiteral("DATA"));
    data->required = true;
    data->displayLabel = QStringLiteral("Data da Admissão");
    data->displayFormat = QStringLiteral("dd/MM/yyyy hh:mm");
    data->editMask = QStringLiteral("!99/99/0000  00:00;1;_");
    // The mask takes ten digits (2+2+2+3+1), which the check below splits into a group of two and
    // a code of eight.
    db::Field* principal = ADMISSAOMEDICA->addField(QStringLiteral("PRINCIPAL"));
    principal->editMask = QStringLiteral("99\\.99\\.99\\.999\\-9;0;_");

    ADMISSAOMEDICA->onNewRecord = [this](db::DataSet& ds) {
        // Shown only: the generator gives the key when the note is stored.
        regra::poe(&ds, "INDICE", static_cast<int>(ProximoCodigo(QStringLiteral("GEN_ADMISSAOMEDICA"))));
        regra::poe(&ds, "DATA", QDateTime::currentDateTime());
        regra::poe(&ds, "MEDICOASSIST", regra::txAberto(DadosUsuarios()->Vendedor, "A_NOME").left(50));
        regra::poe(&ds, "USER1", usuario());
    };
    // A note that has no first user yet takes the one who now edits it.
    ADMISSAOMEDICA->afterEdit = [this](db::DataSet& ds) {
        if (regra::tx(&ds, "USER1").isEmpty()) regra::poe(&ds, "USER1", usuario());
    };
    ADMISSAOMEDICA->beforePost = [this](db::DataSet& ds) {
        // The number put in by onNewRecord was for display. Clearing it lets the generator, set to
        // act on post, give the final key, which may differ from the number seen while typing.
        if (ds.state() == db::State::Insert) ds.fieldByName(QStringLiteral("INDICE"))->clear();
        // The first pair of stamps belongs to the creation, the second to the latest change. If
        // user 12 creates a note, USER1 is 12; when user 30 edits it, USER2 becomes 30 and USER1
        // stays. A further edit overwrites the second pair again.
        const bool primeiro = regra::tx(&ds, "USER1").isEmpty() || ds.state() == db::State::Insert;
        regra::poe(&ds, primeiro ? "USER1" : "USER2", usuario());
        regra::poe(&ds, primeiro ? "DATASINC1" : "DATASINC2", QDateTime::currentDateTime());
        regra::poe(&ds, "PACNOME", regra::tx(&ds, "NOMEDOPACIENTE").left(70));
    };
    ADMISSAOMEDICA->afterPost = [this](db::DataSet& ds) {
        // After an insert the INDICE field can still be null, since beforePost cleared it; the key
        // reported by the insert then takes its place. After an edit the field has its value and
        // is used directly.
        const QVariantList chave = ds.insertedKey();
        gravado(ds, ds.fieldByName(QStringLiteral("INDICE"))->isNull() && !chave.isEmpty() ? chave.first()
                                                                                          : ds.fieldByName(QStringLiteral("INDICE"))->value());
    };
    // The deleted note cannot be shown again, so an invalid key is passed and gravado falls back
    // to the newest one.
    ADMISSAOMEDICA->afterDelete = [this](db::DataSet& ds) { gravado(ds, QVariant()); };
    cps->onValidate = [this](db::Field& f) { validaAtendimento(f.value()); };
    // Rejects a procedure that is not in SERVICOS. "0412345678" is looked up as group "04" and
    // code "12345678"; an empty field passes, so the procedure is optional. The abort after the
    // warning stops the value from being accepted.
    principal->onValidate = [](db::Field& f) {
        const QString codigo = f.asString().trimmed();
        if (codigo.isEmpty()) return;
        db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
        q.setSql(QStringLiteral("SELECT A_NOME FROM SERVICOS WHERE GRUPOSUS = :GRUPO AND A_CODAMB = :CODIGO"));
        q.setParam(QStringLiteral("GRUPO"), codigo.left(2));
        q.setParam(QStringLiteral("CODIGO"), codigo.mid(2, 8));
        q.open();
        if (!q.isEmpty()) return;
        ui::warning(QStringLiteral("Codigo não encontrado"));
        db::abort();
    };
    // A text of 300 characters passes and one of 301 is refused, with its present length shown so
    // the user knows how much to cut.
    ADMISSAOMEDICA->addField(QStringLiteral("USOMEDICACAO"))->onValidate = [](db::Field& f) {
        const int tamanho = static_cast<int>(f.asString().size());
        if (tamanho <= 300) return;
        ui::warning(QStringLiteral("Tamanho do texto atual ") + QString::number(tamanho) +
                    QStringLiteral(", máximo permitido 300 caracteres") + QStringLiteral("Favor diminuir o tamanho do Texto"));
        db::abort();
    };
    xAdmissao = new db::DataSource(ADMISSAOMEDICA, this);

    ListaAdmissoes = new db::Query(s.Fatura, s.TransFatura, this);
    ListaAdmissoes->setObjectName(QStringLiteral("ListaAdmissoes"));
    ListaAdmissoes->setSql(QStringList{
        QStringLiteral("SELECT A.INDICE, A.CODIGOCPS, P.A_NOME AS NOMEDOPACIENTE, P.CODIGOPAC, A.DATA, A.HORA, C.DATASAIDA"),
        QStringLiteral("FROM ADMISSAOMEDICA A"), QStringLiteral("INNER JOIN CPS1 C ON (C.CODIGOCPS= A.CODIGOCPS)"),
        QStringLiteral("INNER JOIN PACIENTE P ON (P.CODIGOPAC=C.CODIGOPAC)"), QStringLiteral("WHERE (1=1)"), QStringLiteral("order by A.indice desc")});
    ListaAdmissoes->addField(QStringLiteral("DATA"))->displayFormat = QStringLiteral("dd/MM/yyyy");
    ListaAdmissoes->addField(QStringLiteral("HORA"))->displayFormat = QStringLiteral("hh:mm");
    ListaAdmissoes->addField(QStringLiteral("DATASAIDA"))->displayFormat = QStringLiteral("dd/MM/yyyy");
    xLista = new db::DataSource(ListaAdmissoes, this);
}

void TCad_Admissao::liga()
{
    LigaControlesRegistro(m_ui->TabFicha, xAdmissao);
    admLigaGrupos(m_ui->TabFicha, xAdmissao);
    // These three are filled by code: the key by the new-record hook and the generator, the
    // patient by the attendance check, the physician from the user row.
    for (ui::DBEdit* e : {m_ui->w_INDICE, m_ui->w_NOMEDOPACIENTE, m_ui->w_MEDICOASSIST}) e->setReadOnly(true);

    // The pages the window hosts.
    Impressos = new TfrImpresso(m_ui->TabImpressos);
    Impressos->setObjectName(QStringLiteral("frImpresso1"));
    m_ui->layoutImpressos->addWidget(Impressos);
    Alergias = new TPaginaAlergias(m_ui->TabAlergias);
    Alergias->setObjectName(QStringLiteral("PaginaAlergias"));
    m_ui->layoutAlergias->addWidget(Alergias);
    // Saving an allergy updates the attendance as saving the note does.
    const auto depoisAlergia = [this](db::DataSet& ds) {
        atualizaAtendimento();
        if (db::Transaction* t = ds.transaction()) t->commitRetaining();
    };
    // Chained and not assigned, because an assignment would replace whatever hook the page has set
    // for itself.
    db::chain(Alergias->Alergias->afterPost, depoisAlergia);
    db::chain(Alergias->Alergias->afterDelete, depoisAlergia);
    BancoImagens1 = new TBancoImagens(m_ui->TabImagens);
    BancoImagens1->setObjectName(QStringLiteral("BancoImagens1"));
    m_ui->layoutImagens->addWidget(BancoImagens1);
    // The pages scroll: the window fits a small screen with its header and buttons in sight.
    ui::scrollTabPages(m_ui->PageControl2);

    m_ui->DBGrid1->setDataSource(xLista);
    m_ui->DBGrid1->setColumns({{QStringLiteral("INDICE"), QStringLiteral("Indice"), 60},
                               {QStringLiteral("CODIGOCPS"), QStringLiteral("Atendimento"), 80},
                               {QStringLiteral("DATA"), QStringLiteral("Data"), 80},
                               {QStringLiteral("HORA"), QStringLiteral("Hora"), 50},
                               {QStringLiteral("CODIGOPAC"), QStringLiteral("Paciente"), 70},
                               {QStringLiteral("NOMEDOPACIENTE"), QStringLiteral("Nome do Paciente"), 260},
                               {QStringLiteral("DATASAIDA"), QStringLiteral("Data Saida"), 80}});

    estado = new ui::RecordWindow(this, xAdmissao);
    // Has to run before the disconnect calls below. Those drop the connections of a button's
    // signals, whoever made them, and the window's own step is connected afterwards; in another
    // order a click could run both steps or none.
    estado->setButtons(m_ui->Incluir, m_ui->Alterar, m_ui->Excluir, m_ui->Confirmar, m_ui->NaoConfirmar);
    estado->setStatusLabel(m_ui->Estado);
    // "Incluir" appends through the window's own step; the state pattern keeps the rest.
    m_ui->Incluir->disconnect();
    connect(m_ui->Incluir, &QPushButton::clicked, this, ui::guarded([this] { IncluirClick(); }));
    m_ui->NaoConfirmar->disconnect();
    connect(m_ui->NaoConfirmar, &QPushButton::clicked, this, ui::guarded([this] {
                if (!ui::confirm(QStringLiteral("Deseja Cancelar o Registro"))) return;
                ADMISSAOMEDICA->cancel();
            }));
    m_ui->Confirmar->disconnect();
    connect(m_ui->Confirmar, &QPushButton::clicked, this, ui::guarded([this] {
                // Read before confirm, since a successful save takes the dataset out of the insert
                // state and the answer would be lost.
                const bool novo = ADMISSAOMEDICA->state() == db::State::Insert;
                estado->confirm();
                if (!novo) return;
                // The note just saved, whatever other workstations saved meanwhile.
                const QVariantList chave = ADMISSAOMEDICA->insertedKey();
                if (!chave.isEmpty()) mostra(QStringLiteral("WHERE A.INDICE = :NAV_INDICE"), chave.first());
            }));
    m_ui->Excluir->disconnect();
    connect(m_ui->Excluir, &QPushButton::clicked, this, ui::guarded([this] {
                // Without a note there is nothing to remove, so the click is ignored before the
                // removal step starts.
                if (!ADMISSAOMEDICA->active() || ADMISSAOMEDICA->isEmpty()) return;
                estado->remove();
            }));

    // Routes a click to a member function inside ui::guarded, so an exception such as the one from
    // db::abort is handled there and does not escape into Qt's event loop.
    const auto clique = [this](QAbstractButton* b, void (TCad_Admissao::*fn)()) {
        connect(b, &QAbstractButton::clicked, this, ui::guarded([this, fn] { (this->*fn)(); }));
    };
    clique(m_ui->Primeiro, &TCad_Admissao::PrimeiroClick);
    clique(m_ui->Anterior, &TCad_Admissao::AnteriorClick);
    clique(m_ui->Proximo, &TCad_Admissao::ProximoClick);
    clique(m_ui->Ultimo, &TCad_Admissao::UltimoClick);
    clique(m_ui->BotaoCodigo, &TCad_Admissao::BotaoCodigoClick);
    clique(m_ui->SpeedButton1, &TCad_Admissao::SpeedButton1Click);
    clique(m_ui->ButaoCopiaPront, &TCad_Admissao::ButaoCopiaProntClick);
    clique(m_ui->BotaoAssinar, &TCad_Admissao::BotaoAssinarClick);
    clique(m_ui->BotaoAIH, &TCad_Admissao::BotaoAIHClick);
    clique(m_ui->ButaoCid, &TCad_Admissao::BuscaCID);
    clique(m_ui->SB1, &TCad_Admissao::BuscaPrincipal);
    connect(m_ui->Imprimir, &QPushButton::clicked, this, ui::guarded([this] { ImprimirClick(false); }));
    // The attendance picked on the bed map, as the attendance lookup writes it.
    connect(m_ui->SpeedButton3, &QPushButton::clicked, this, ui::guarded([this] {
                // Tested before the bed map opens and again after the choice, because the note's
                // state may have changed in between. A code of zero or less counts as no choice
                // and leaves the field alone.
                if (!admEditando(ADMISSAOMEDICA)) return;
                const qint64 codigo = EscolheInternado(this);
                if (codigo > 0 && admEditando(ADMISSAOMEDICA)) regra::poe(ADMISSAOMEDICA, "CODIGOCPS", codigo);
            }));

    connect(m_ui->DBGrid1, &QAbstractItemView::doubleClicked, this, ui::guarded([this] { ListaDuploClique(); }));
    connect(m_ui->EditNome, &QLineEdit::editingFinished, this, ui::guarded([this] { FiltraLista(m_ui->EditNome->text()); }));
    // The list is read again whenever its tab comes to the front, so notes saved since the last
    // visit appear.
    connect(m_ui->PageControl1, &QTabWidget::currentChanged, this, ui::guarded([this] {
                if (m_ui->PageControl1->currentWidget() != m_ui->TabLista) return;
                ListaAdmissoes->close();
                ListaAdmissoes->open();
            }));
    connect(m_ui->PageControl2, &QTabWidget::currentChanged, this, [this](int i) { ui::runGuarded([this, i] { abaInternaMudou(i); }); });
    connect(xAdmissao, &db::DataSource::stateChanged, this, [this] { estadoMudou(); });
    // A different note needs its own patient's photo. If the pictures page is in front it is
    // loaded again too, since no tab change would do it and the previous attendance's pictures
    // would stay on screen.
    connect(xAdmissao, &db::DataSource::recordChanged, this, [this] {
        ui::runGuarded([this] {
            AtualizaFoto();
            if (m_ui->PageControl2->currentWidget() == m_ui->TabImagens) abaInternaMudou(m_ui->PageControl2->currentIndex());
        });
    });

    // Keys: F1 looks up, F6 goes to a number, F7-F9 the first three tabs.
    for (QWidget* w : {static_cast<QWidget*>(m_ui->W_CODIGOCPS), static_cast<QWidget*>(m_ui->w_CIRURGIAS_ANTEC),
                       static_cast<QWidget*>(m_ui->w_NEOPLASIA_ANTEC), static_cast<QWidget*>(m_ui->w_OUTROS_ANTEC),
                       static_cast<QWidget*>(m_ui->w_CID)})
        w->installEventFilter(this);
    // The context limits a key to the times when the focus is in this window or one of its
    // children, so the same keys in another window of the application do not compete with these.
    const auto atalho = [this](const QKeySequence& tecla, std::function<void()> fn) {
        auto* a = new QShortcut(tecla, this);
        a->setContext(Qt::WidgetWithChildrenShortcut);
        connect(a, &QShortcut::activated, this, ui::guarded(std::move(fn)));
    };
    // Accepted while browsing or with the dataset closed, but not during an edit: going to another
    // number passes through mostra, which cancels unsaved changes.
    atalho(QKeySequence(Qt::Key_F6), [this] {
        if (admNavegando(ADMISSAOMEDICA) || !ADMISSAOMEDICA->active()) BotaoCodigoClick();
    });
    const int abas[] = {0, 1, 2};
    // Paired with abas by position: F7 opens page 0, F8 page 1 and F9 page 2.
    const Qt::Key teclas[] = {Qt::Key_F7, Qt::Key_F8, Qt::Key_F9};
    for (int i : abas)
        atalho(QKeySequence(teclas[i]), [this, i] {
            if (admNavegando(ADMISSAOMEDICA)) m_ui->PageControl2->setCurrentIndex(i);
        });
    // This key and the two after it first ask whether the matching button is enabled, so the
    // user's rights and the note's state bind the keyboard as they bind the mouse.
    atalho(QKeySequence(Qt::CTRL | Qt::Key_N), [this] {
        if (m_ui->Incluir->isEnabled()) IncluirClick();
    });
    atalho(QKeySequence(Qt::CTRL | Qt::Key_E), [this] {
        if (m_ui->Alterar->isEnabled()) estado->change();
    });
    // Goes through the button's click, so the handler above also runs its step for a note just
    // inserted.
    atalho(QKeySequence(Qt::CTRL | Qt::Key_G), [this] {
        if (m_ui->Confirmar->isEnabled()) m_ui->Confirmar->click();
    });
    // Sets the buttons once by hand, as no signal from the dataset has arrived yet.
    estadoMudou();
}

bool TCad_Admissao::eventFilter(QObject* o, QEvent* e)
{
    // The event type is tested first because only a key event may be cast to QKeyEvent. During an
    // edit F1 opens the CID lookup from the CID field and the attendance lookup from the other
    // watched fields.
    if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F1 && admEditando(ADMISSAOMEDICA)) {
        if (o == m_ui->w_CID) ui::runGuarded([this] { BuscaCID(); });
        else ui::runGuarded([this] { BuscaAtendimento(); });
        // The key has been used; passing it on would let the control react to it as well.
        return true;
    }
    // Leaving the attendance while a note is begun brings its patient's photo.
    if (e->type() == QEvent::FocusOut && ADMISSAOMEDICA->active() && ADMISSAOMEDICA->state() == db::State::Insert && o != m_ui->w_CID)
        ui::runGuarded([this] { AtualizaFoto(); });
    // A loss of focus is observed but not consumed, so the control still receives it.
    return QWidget::eventFilter(o, e);
}

void TCad_Admissao::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    ui::runGuarded([this] {
        // A window shown again reads its note afresh to pick up changes made elsewhere. This is
        // skipped during an edit, because closing the dataset would lose what has been typed.
        if (ADMISSAOMEDICA->active() && admNavegando(ADMISSAOMEDICA)) {
            // The key is saved before the close and stays invalid for an empty dataset, in which
            // case no position is looked for.
            const QVariant chave = ADMISSAOMEDICA->isEmpty() ? QVariant() : ADMISSAOMEDICA->fieldByName(QStringLiteral("INDICE"))->value();
            ADMISSAOMEDICA->close();
            ADMISSAOMEDICA->open();
            if (chave.isValid()) ADMISSAOMEDICA->locate(QStringLiteral("INDICE"), {chave});
        }
        AplicaDireitos();
    });
}

// Coming back to the window applies the rights again, so a change made while another window was in
// front takes effect.
bool TCad_Admissao::event(QEvent* e)
{
    if (e->type() == QEvent::WindowActivate) ui::runGuarded([this] { AplicaDireitos(); });
    return QWidget::event(e);
}

void TCad_Admissao::AplicaDireitos()
{
    // The one check decides, the administrator included; the rights row it
    // positions says what a user may do in the window.
    const QString programa = QString::fromUtf8(kAdmPrograma);
    const bool pode = ChecaAcessoPrograma(programa, 1, 19, -1, QStringLiteral("F"));
    db::DataSet* acesso = DadosUsuarios()->Acesso;
    // The shared rights dataset may stand on another program's row, so it counts only if its
    // PROGRAMA is this window's.
    const bool linha = acesso && acesso->active() && !acesso->isEmpty() && regra::tx(acesso, "PROGRAMA") == programa;
    // Access to the program is the first condition; without it nothing is allowed. With access but
    // no matching row the three actions are allowed. With a row, each needs its own "S": INCLUIR
    // "S" and ALTERAR "N" permit new notes but no changes.
    const auto direito = [&](const char* coluna) { return pode && (!linha || regra::tx(acesso, coluna) == QLatin1String("S")); };
    estado->setAllowed(direito("INCLUIR"), direito("ALTERAR"), direito("EXCLUIR"));
    estadoMudou();
}

// Moving is possible only while browsing, since mostra would discard an edit in progress.
// Printing, signing and copying need a stored note on top of that, so they are off for an empty
// dataset and during typing.
void TCad_Admissao::estadoMudou()
{
    const bool navegando = admNavegando(ADMISSAOMEDICA);
    const bool comNota = navegando && !ADMISSAOMEDICA->isEmpty();
    for (QPushButton* b : {m_ui->Primeiro, m_ui->Anterior, m_ui->Proximo, m_ui->Ultimo}) b->setEnabled(navegando);
    for (QPushButton* b : {m_ui->Imprimir, m_ui->BotaoAIH, m_ui->BotaoAssinar, m_ui->ButaoCopiaPront}) b->setEnabled(comNota);
    estado->update();
}

// The one way to put a note on screen. Unsaved changes are cancelled first, so callers that must
// keep them have to check the state beforehand. The SQL is altered while the dataset is closed.
// The parameter is set only for a valid key, because conditions such as the MIN and MAX ones
// contain no :NAV_INDICE. Its name is general: VaiParaAtendimento passes an attendance number
// through it.
void TCad_Admissao::mostra(const QString& where, const QVariant& chave)
{
    if (admEditando(ADMISSAOMEDICA)) ADMISSAOMEDICA->cancel();
    ADMISSAOMEDICA->close();
    ADMISSAOMEDICA->setSqlLine(kAdmWhere, where);
    if (chave.isValid()) ADMISSAOMEDICA->setParam(QStringLiteral("NAV_INDICE"), chave);
    ADMISSAOMEDICA->open();
}

// On an empty table MAX gives null, which equals nothing, so the window then opens without a note.
// The MIN used by PrimeiroClick behaves the same way.
void TCad_Admissao::mostraUltimo()
{
    // The newest note saved; the generator's current value is as often
    // another station's number, stored or not.
    mostra(QStringLiteral("WHERE A.INDICE = ( SELECT MAX(INDICE) FROM ADMISSAOMEDICA )"));
}

void TCad_Admissao::PrimeiroClick() { mostra(QStringLiteral("WHERE A.INDICE = ( SELECT MIN(INDICE) FROM ADMISSAOMEDICA )")); }

void TCad_Admissao::UltimoClick() { mostraUltimo(); }

void TCad_Admissao::AnteriorClick() { vizinha(true); }

void TCad_Admissao::ProximoClick() { vizinha(false); }

// The nearest note below or above, however many numbers lie between.
void TCad_Admissao::vizinha(bool anterior)
{
    // With no note to start from there is no neighbour, so going back shows the first note and
    // going forward the newest.
    if (!ADMISSAOMEDICA->active() || ADMISSAOMEDICA->isEmpty()) {
        if (anterior) PrimeiroClick();
        else mostraUltimo();
        return;
    }
    // Read before mostra closes the dataset that holds it. With notes 5, 8 and 12 and 8 on screen,
    // going back takes the MAX below 8, which is 5, and going forward takes the MIN above 8, which
    // is 12. From 5, going back finds no lower number and the result is empty.
    const QVariant atual = ADMISSAOMEDICA->fieldByName(QStringLiteral("INDICE"))->value();
    mostra(anterior ? QStringLiteral("WHERE A.INDICE = ( SELECT MAX(INDICE) FROM ADMISSAOMEDICA WHERE INDICE < :NAV_INDICE )")
                    : QStringLiteral("WHERE A.INDICE = ( SELECT MIN(INDICE) FROM ADMISSAOMEDICA WHERE INDICE > :NAV_INDICE )"),
           atual);
    // An empty result means the end was passed. The note that was on screen is gone by now, so
    // after the message the end note is loaded again.
    if (!ADMISSAOMEDICA->isEmpty()) return;
    if (anterior) {
        ui::information(QStringLiteral("Você já esta no Primeiro Registro"));
        PrimeiroClick();
    } else {
        ui::information(QStringLiteral("Você já esta no Ultimo Registro"));
        mostraUltimo();
    }
}

// Returns true when the note is on screen. A number of zero or less is refused without touching
// the display; one that is not found leaves the newest note showing, not the one seen before.
bool TCad_Admissao::VaiParaNumero(int indice)
{
    if (indice <= 0) return false;
    mostra(QStringLiteral("WHERE A.INDICE = :NAV_INDICE"), indice);
    if (!ADMISSAOMEDICA->isEmpty()) return true;
    ui::warning(QStringLiteral("Relatório de ADMISSÃO não encontrado!"));
    mostraUltimo();
    return false;
}

// An attendance may have several notes; the select then returns them together and its descending
// order puts the newest first.
bool TCad_Admissao::VaiParaAtendimento(int codigoCps)
{
    if (codigoCps <= 0) return false;
    mostra(QStringLiteral("WHERE A.CODIGOCPS = :NAV_INDICE"), codigoCps);
    if (!ADMISSAOMEDICA->isEmpty()) return true;
    ui::warning(QStringLiteral("Paciente não Possui Relatório de ADMISSÃO!"));
    mostraUltimo();
    return false;
}

void TCad_Admissao::BotaoCodigoClick()
{
    // A cancelled box gives no value and nothing happens. Text that is not a number converts to 0,
    // which VaiParaNumero turns away silently.
    const std::optional<QString> t = ui::inputBox(QStringLiteral("Ir Para"), QStringLiteral("Codigo..."));
    if (t) VaiParaNumero(t->trimmed().toInt());
}

void TCad_Admissao::SpeedButton1Click()
{
    const std::optional<QString> t = ui::inputBox(QStringLiteral("Ir Para"), QStringLiteral("C.P.S."));
    if (t) VaiParaAtendimento(t->trimmed().toInt());
}

void TCad_Admissao::FiltraLista(const QString& nome)
{
    ListaAdmissoes->close();
    // Replaces the WHERE line, number 4 from zero, and the filter stays in force when the tab
    // reopens the list later. The name matches anywhere: "ANA" becomes "%ANA%". An empty name
    // becomes "%%", which brings back the patients who have a name recorded.
    ListaAdmissoes->setSqlLine(4, QStringLiteral("WHERE P.A_NOME LIKE :NOME "));
    ListaAdmissoes->setParam(QStringLiteral("NOME"), QLatin1Char('%') + nome.trimmed() + QLatin1Char('%'));
    ListaAdmissoes->open();
}

void TCad_Admissao::ListaDuploClique()
{
    if (!ListaAdmissoes->active() || ListaAdmissoes->isEmpty()) return;
    // The key is taken from the list and the full note is loaded through mostra, as the list
    // carries just a few of its columns.
    const QVariant indice = ListaAdmissoes->fieldByName(QStringLiteral("INDICE"))->value();
    mostra(QStringLiteral("WHERE A.INDICE = :NAV_INDICE"), indice);
    m_ui->PageControl1->setCurrentWidget(m_ui->TabFicha);
}

void TCad_Admissao::IncluirClick()
{
    if (!ADMISSAOMEDICA->active()) ADMISSAOMEDICA->open();
    m_ui->SpeedButton3->setEnabled(true);
    m_ui->Foto->clear();
    // Without this, a new note for the patient whose photo was last shown would look already
    // served to AtualizaFoto, and the frame cleared above would stay empty.
    m_pacienteFoto.clear();
    estado->include();
    m_ui->W_CODIGOCPS->setFocus();
}

// Runs when CODIGOCPS is set. It confirms that the attendance exists, fills in the patient's name
// and, for a new note, asks before a second one is made for the same attendance. An empty value
// passes here, as the field is marked required for the save. Text that is not a number is looked
// up as 0.
void TCad_Admissao::validaAtendimento(QVariant valor)
{
    const QString texto = valor.toString().trimmed();
    if (texto.isEmpty()) return;
    const int cps = texto.toInt();
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringList{QStringLiteral("SELECT P.A_NOME, P.CODIGOPAC, C1.MEDRESP"), QStringLiteral("FROM CPS1 C1"),
                         QStringLiteral("INNER JOIN PACIENTE P ON (P.CODIGOPAC=C1.CODIGOPAC)"), QStringLiteral("WHERE C1.CODIGOCPS = :CODIGOCPS")});
    q.setParam(QStringLiteral("CODIGOCPS"), cps);
    q.open();
    if (q.isEmpty()) {
        ui::warning(QStringLiteral("Atendimento não cadastrado"));
        db::abort();
    }
    regra::poe(ADMISSAOMEDICA, "NOMEDOPACIENTE", q.field(0)->asString().trimmed());
    // The question about an existing note makes sense for a new one only; in an edit the note
    // itself would be found.
    if (ADMISSAOMEDICA->state() != db::State::Insert) return;
    db::Query n(SGBD()->Fatura, SGBD()->TransFatura);
    // Descending order makes the first row the newest note, the one named in the question and
    // shown if the user declines.
    n.setSql(QStringLiteral("SELECT INDICE, DATA FROM ADMISSAOMEDICA WHERE CODIGOCPS = :CODIGOCPS ORDER BY INDICE DESC"));
    n.setParam(QStringLiteral("CODIGOCPS"), cps);
    n.open();
    if (n.isEmpty()) return;
    const int existente = n.field(0)->asInteger();
    const QString pergunta = QStringLiteral("Já existe uma Admissão do paciente!\rRelatório de admissão nº ") + QString::number(existente) +
                             QStringLiteral("\rfeito em ") + n.field(1)->asDateTime().toString(QStringLiteral("dd/MM/yyyy")) +
                             QStringLiteral("\rDeseja mesmo assim fazer um novo relatório de admissão?");
    if (ui::confirm(pergunta)) return;
    // The new note is given up and the existing one shown, once the typing has ended.
    QMetaObject::invokeMethod(
        this, [this, existente] { ui::runGuarded([this, existente] { mostra(QStringLiteral("WHERE A.INDICE = :NAV_INDICE"), existente); }); },
        Qt::QueuedConnection);
    // Refuses the value now, while the queued call waits until control is back in the event loop.
    // Showing the other note directly would cancel and close the dataset in the middle of its own
    // field's validation.
    db::abort();
}

// Ends a save or a deletion. The attendance is updated before mostra, because that step reads its
// values from the note still loaded.
void TCad_Admissao::gravado(db::DataSet& ds, const QVariant& chave)
{
    // The attendance's share of the save goes into the same commit.
    atualizaAtendimento();
    if (db::Transaction* t = ds.transaction()) t->commitRetaining();
    // A QVariant can be valid and still hold a null, so both are tested before the key is used in
    // a query.
    if (chave.isValid() && !chave.isNull()) {
        mostra(QStringLiteral("WHERE A.INDICE = :NAV_INDICE"), chave);
    } else {
        mostraUltimo();
    }
}

// Does not commit; both callers, gravado and the allergy hook, do so right after it. Without a
// note, or with an attendance number of zero or less, it changes nothing.
void TCad_Admissao::atualizaAtendimento()
{
    if (!ADMISSAOMEDICA->active() || ADMISSAOMEDICA->isEmpty()) return;
    const int cps = regra::inteiro(ADMISSAOMEDICA, "CODIGOCPS");
    if (cps <= 0) return;
    const QString principal = regra::tx(ADMISSAOMEDICA, "PRINCIPAL");
    const QString cid = regra::tx(ADMISSAOMEDICA, "CID");
    // A public-system attendance without main procedure takes the note's
    // procedure and CID; what the note leaves empty is not emptied there.
    db::Query c(SGBD()->Fatura, SGBD()->TransFatura);
    c.setSql(QStringList{QStringLiteral("SELECT C.PRINCIPAL, CV.FROMCONVENIO FROM CPS1 C"),
                         QStringLiteral("LEFT JOIN CONVENIO CV ON (CV.CONVENIO = C.CONVENIO)"), QStringLiteral("WHERE C.CODIGOCPS = :CODIGOCPS")});
    c.setParam(QStringLiteral("CODIGOCPS"), cps);
    c.open();
    // Four conditions must hold: the attendance exists, its PRINCIPAL is blank, its agreement was
    // found by the left join, and FROMCONVENIO is 10. Once a procedure has been stored there,
    // later saves of the note no longer alter the procedure or the CID.
    const bool publico = !c.isEmpty() && c.field(0)->asString().trimmed().isEmpty() && !c.field(1)->isNull() && c.field(1)->asInteger() == 10;
    QStringList atribuicoes;
    db::Query u(SGBD()->Fatura, SGBD()->TransFatura);
    if (publico && !cid.isEmpty()) {
        atribuicoes << QStringLiteral("A_CID = :CID");
        u.setParam(QStringLiteral("CID"), cid);
    }
    if (publico && !principal.isEmpty()) {
        atribuicoes << QStringLiteral("GRUPOSUS = :GRUPO") << QStringLiteral("PRINCIPAL = :PRINCIPAL");
        // The split matches the check on the field: "0412345678" is stored as GRUPOSUS "04" and
        // PRINCIPAL "12345678".
        u.setParam(QStringLiteral("GRUPO"), principal.left(2));
        u.setParam(QStringLiteral("PRINCIPAL"), principal.mid(2, 8));
    }
    // With nothing to assign, the UPDATE would have an empty SET and be invalid, so it is skipped.
    // The shared datasets below are positioned in either case.
    if (!atribuicoes.isEmpty()) {
        u.setSql(QStringLiteral("UPDATE CPS1 SET ") + atribuicoes.join(QStringLiteral(", ")) + QStringLiteral(" WHERE CODIGOCPS = :CODIGOCPS"));
        u.setParam(QStringLiteral("CODIGOCPS"), cps);
        u.execSQL();
    }
    posicionaAtendimento(QString::number(cps));
    Dados()->FixaPaciente(regra::tx(ADMISSAOMEDICA, "CODIGOPAC"));
}

void TCad_Admissao::posicionaAtendimento(const QString& cps)
{
    db::DataSet* c = DadosAtendimento()->CPS1;
    // Read again what this window wrote into it; a change being typed elsewhere is left alone.
    if (c->active() && !c->isEmpty() && regra::tx(c, "CODIGOCPS") == cps.trimmed() && c->state() == db::State::Browse) {
        // Already on this attendance and idle: closing and opening is enough to fetch the row
        // again.
        c->close();
        c->open();
        return;
    }
    // Reached when the shared dataset is closed, empty, on another attendance or not in the browse
    // state.
    Dados()->FixaCPS(cps);
}

// Besides the photo, this moves the shared attendance and patient datasets to the note's own. That
// happens before the test for an unchanged patient, so it is done even when the picture is not
// read again.
void TCad_Admissao::AtualizaFoto()
{
    if (!ADMISSAOMEDICA->active() || ADMISSAOMEDICA->isEmpty()) return;
    const QString cps = regra::tx(ADMISSAOMEDICA, "CODIGOCPS");
    if (cps.isEmpty()) return;
    posicionaAtendimento(cps);
    QString paciente = regra::tx(ADMISSAOMEDICA, "CODIGOPAC");
    // In a new note the joined CODIGOPAC is not filled, as the attendance check sets just the
    // name. The patient is then taken from the shared attendance, which is why that one is
    // positioned first.
    if (paciente.isEmpty()) paciente = regra::txAberto(DadosAtendimento()->CPS1, "CODIGOPAC");
    if (paciente.isEmpty()) return;
    Dados()->FixaPaciente(paciente);
    if (paciente == m_pacienteFoto) return;
    // Remembered before the image is read, so a patient without a photo is not searched again on
    // every call. IncluirClick empties it to force a new read.
    m_pacienteFoto = paciente;
    const QImage foto = receita::imagemBanco(QStringLiteral("paciente") + paciente, QStringLiteral("FOTO"));
    // No photo: the placeholder (an empty frame).
    if (foto.isNull()) m_ui->Foto->clear();
    else m_ui->Foto->setPixmap(QPixmap::fromImage(foto));
}

void TCad_Admissao::abaInternaMudou(int indice)
{
    QWidget* aba = m_ui->PageControl2->widget(indice);
    const QString cps = ADMISSAOMEDICA->active() && !ADMISSAOMEDICA->isEmpty() ? regra::tx(ADMISSAOMEDICA, "CODIGOCPS") : QString();
    if (aba == m_ui->TabImagens) {
        // A note being inserted has no stored record yet, so the pictures are refused. Switching
        // the page calls this method again for TabHistorico, where none of the branches applies.
        if (ADMISSAOMEDICA->active() && ADMISSAOMEDICA->state() == db::State::Insert) {
            ui::warning(QStringLiteral("É necessário primeiro Gravar o Cadastro para acessar as imagens"));
            m_ui->PageControl2->setCurrentWidget(m_ui->TabHistorico);
            return;
        }
        // The record's pictures and the attendance's together; new ones go to the record.
        if (!cps.isEmpty()) BancoImagens1->AbreImagens(QStringList{QStringLiteral("prontuario") + cps, QStringLiteral("cps") + cps});
    } else if (aba == m_ui->TabAlergias) {
        // Positions the shared patient before the allergy page opens, since abre receives no
        // patient of its own.
        AtualizaFoto();
        Alergias->abre();
    } else if (aba == m_ui->TabImpressos) {
        if (!cps.isEmpty()) Impressos->Load(cps.toInt());
    }
}

void TCad_Admissao::BuscaAtendimento()
{
    if (!admEditando(ADMISSAOMEDICA)) return;
    TConsultaAPac* a = ConsultaAPac();
    // The zero marks "nothing chosen". If the lookup closes and the text is still "0", the field
    // keeps its value.
    a->Resultado->setText(QStringLiteral("0"));
    a->exec();
    if (a->Resultado->text() == QLatin1String("0")) return;
    const qint64 codigo = static_cast<qint64>(a->CodigoCPSno());
    if (codigo > 0 && admEditando(ADMISSAOMEDICA)) regra::poe(ADMISSAOMEDICA, "CODIGOCPS", codigo);
}

void TCad_Admissao::BuscaCID()
{
    if (!admEditando(ADMISSAOMEDICA)) return;
    TConsultaCID* c = ConsultaCID();
    c->usuario = QString::number(usuario());
    c->TeclaInicial.clear();
    if (c->ShowCid10() != TConsultaCID::Escolheu) return;
    const QString cid = c->CID10().trimmed();
    // An empty CID from the lookup does not erase the one in the note, and the state is tested
    // again because the dialog ran in between.
    if (!cid.isEmpty() && admEditando(ADMISSAOMEDICA)) regra::poe(ADMISSAOMEDICA, "CID", cid);
}

void TCad_Admissao::BuscaPrincipal()
{
    TConsultaProc* p = ConsultaProc();
    if (p->ShowModalParts() != TConsultaProc::Escolheu) return;
    // Tested after the lookup, so the procedures can be consulted without an edit in progress; the
    // choice is then dropped.
    if (!admEditando(ADMISSAOMEDICA)) return;
    // Joins the group and the code into the ten digits the field check takes apart again: "04" and
    // "12345678" give "0412345678". Blanks are trimmed because one between the parts would shift
    // that split.
    regra::poe(ADMISSAOMEDICA, "PRINCIPAL", p->Query1GRUPOSUS().trimmed() + p->CodigoAMB().trimmed());
}

// Copies three texts of the note into the attendance, as far as they are still blank there. The
// attendance is read directly from the table, so the decision does not depend on what the shared
// dataset holds at the moment.
void TCad_Admissao::ButaoCopiaProntClick()
{
    if (!ADMISSAOMEDICA->active() || ADMISSAOMEDICA->isEmpty()) return;
    const int cps = regra::inteiro(ADMISSAOMEDICA, "CODIGOCPS");
    db::Query atual(SGBD()->Fatura, SGBD()->TransFatura);
    atual.setSql(QStringLiteral("SELECT ATENDIMENTO, DIAGNOSTICO, RESULTADO FROM CPS1 WHERE CODIGOCPS = :CODIGOCPS"));
    atual.setParam(QStringLiteral("CODIGOCPS"), cps);
    atual.open();
    if (atual.isEmpty()) return;
    // Texts already in the record are never overwritten.
    const struct {
        const char* destino;
        const char* origem;
    } pares[] = {{"ATENDIMENTO", "MOTIVO"}, {"DIAGNOSTICO", "HISTORICO"}, {"RESULTADO", "PLANODIAG"}};
    QStringList atribuicoes;
    db::Query u(SGBD()->Fatura, SGBD()->TransFatura);
    for (const auto& p : pares) {
        // A text of blanks counts as empty. If just DIAGNOSTICO has content, the update sets
        // ATENDIMENTO from MOTIVO and RESULTADO from PLANODIAG and leaves DIAGNOSTICO out.
        if (!atual.fieldByName(QLatin1String(p.destino))->asString().trimmed().isEmpty()) continue;
        atribuicoes << QLatin1String(p.destino) + QStringLiteral(" = :") + QLatin1String(p.destino);
        u.setParam(QLatin1String(p.destino), regra::txAberto(ADMISSAOMEDICA, p.origem));
    }
    if (!atribuicoes.isEmpty()) {
        u.setSql(QStringLiteral("UPDATE CPS1 SET ") + atribuicoes.join(QStringLiteral(", ")) + QStringLiteral(" WHERE CODIGOCPS = :CODIGOCPS"));
        u.setParam(QStringLiteral("CODIGOCPS"), cps);
        u.execSQL();
        // This write does not pass through gravado, so it has to commit for itself, and before the
        // shared attendance is read again.
        ADMISSAOMEDICA->transaction()->commitRetaining();
    }
    posicionaAtendimento(QString::number(cps));
    ui::information(QStringLiteral("Cópia de dados realizada com sucesso"));
}

// Prepares the report for the current note, then shows it or, with pdf set, writes it to the
// record folder. True means the document was handed to the preview or the file was written;
// BotaoAssinarClick relies on that answer.
bool TCad_Admissao::ImprimirClick(bool pdf)
{
    if (!ADMISSAOMEDICA->active() || ADMISSAOMEDICA->isEmpty()) return false;
    // Created at the first print and reused, so the values of the previous print, the signature
    // among them, have to be set anew below.
    if (!m_relatorio) m_relatorio = new TRelAdmissaoMedica(this);
    const QString cps = regra::tx(ADMISSAOMEDICA, "CODIGOCPS");
    const QString indice = regra::tx(ADMISSAOMEDICA, "INDICE");
    m_relatorio->xCodigoPac = regra::tx(ADMISSAOMEDICA, "CODIGOPAC");
    m_relatorio->admissao->close();
    m_relatorio->admissao->setParam(QStringLiteral("INDICE"), indice.toInt());
    m_relatorio->admissao->open();
    int medico = 0;
    // The signature belongs to the user in USER1, who is not necessarily the one now printing. If
    // no physician results, medico stays 0, no image is looked for and the question is not asked.
    admissaoprint::MedicoDoUsuario(regra::inteiro(ADMISSAOMEDICA, "USER1"), nullptr, &medico);
    const QImage rubrica = medico > 0 ? receita::imagemBanco(QStringLiteral("medicos") + QString::number(medico), QStringLiteral("RUBRICA")) : QImage();
    m_relatorio->AssinaturaAtiva = false;
    m_relatorio->Assinatura = QImage();
    if (!rubrica.isNull() &&
        ui::showMessage(ui::MsgKind::Information, QStringLiteral("Deseja adicionar a assinatura digitalizada do médico no prontuário?"),
                        ui::Buttons::YesNo) == ui::Answer::Yes) {
        m_relatorio->AssinaturaAtiva = true;
        m_relatorio->Assinatura = rubrica;
    }
    posicionaAtendimento(cps);
    if (!pdf) {
        const report::Document doc = m_relatorio->Documento();
        // When this hook is set it receives the document in place of the preview window.
        if (mostraImpressao) mostraImpressao(doc);
        else report::preview(doc, this);
        return true;
    }
    const QString base = PastaProntuario();
    // Without a record folder there is nowhere to write the file, so the call fails before
    // exporting.
    if (base.isEmpty()) return false;
    const QString assinado = LeParametro(QStringLiteral("pasta_prontuario_assinado")).trimmed();
    if (!assinado.isEmpty()) QDir(assinado).mkpath(QStringLiteral("prontuario_") + cps);
    // For attendance 50 and note 7 the file is prontuario_50/admissaomedica_7.pdf under the record
    // folder.
    const QString arquivo =
        QDir(base).filePath(QStringLiteral("prontuario_") + cps + QStringLiteral("/admissaomedica_") + indice + QStringLiteral(".pdf"));
    QString erro;
    // The signing page works on this file: without it nothing goes on.
    if (!report::exportPdf(m_relatorio->Documento(), arquivo, &erro)) {
        ui::error(QStringLiteral("Não foi possível gerar o arquivo PDF do prontuário:\r") + arquivo +
                  (erro.isEmpty() ? QString() : QStringLiteral("\r") + erro));
        return false;
    }
    // Set after a successful export; a failed one leaves the path of the earlier file in place.
    ultimoPdf = arquivo;
    return true;
}

void TCad_Admissao::BotaoAssinarClick()
{
    // The PDF is written anew before signing, so the file matches the stored note; if that fails
    // the page is not opened.
    if (!ImprimirClick(true)) return;
    const QString cps = regra::tx(ADMISSAOMEDICA, "CODIGOCPS");
    // The name repeats the folder and file of ImprimirClick without ".pdf", so the two must change
    // together. The literals yield one backslash before the folder and two before the file name.
    AbrePaginaAssinatura(QStringLiteral("\\prontuario_") + cps + QStringLiteral("\\\\admissaomedica_") + regra::tx(ADMISSAOMEDICA, "INDICE"));
}
