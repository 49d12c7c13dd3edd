// The medicine items of the prescription window: a new row's defaults, the
// kit chosen with its checks, the checks before a row is stored, the
// suspension of one or all rows and the marks of a row.
#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QRect>
#include <QtCore/QStringList>
#include <QtGui/QColor>
#include <QtGui/QPainter>
#include <QtGui/QPalette>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionViewItem>

#include "clinical_documents/xFicha_Prescricao.h"
#include "core/Datas.h"
#include "data/Arquivos.h"
#include "data/CamposRegra.h"
#include "data/Parametros.h"
#include "data/Sessao.h"
#include "data/U_SGBD.h"
#include "data/UtilJanelas.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "physician_record/PaginaAlergias.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "prescription/Cad_PrescricaoMed.h"
#include "prescription/Justificativa.h"
#include "ui_Cad_PrescricaoMed.h"
#include "prescription/MedicacaoRegras.h"

namespace {

// Handles a medicine row of NOTAMED2 from insertion to suspension. ligaMedicacoes hangs the rules
// on the dataset's events, so they run for the grid, the kit lookup and the menu alike. A new row
// passes the date rule and the claim, gets its defaults, is filled from the kit when a code is
// written and is checked once more before it is stored. What is being saved stays in m_itemGravado
// for the after-save step. Suspension, of one row or of all, writes through the same events. Steps
// that follow a refusal count on it leaving by exception.
bool medItensTemLinha(db::Query* ds) { return ds && ds->active() && !ds->isEmpty(); }
bool medItensEditando(const db::Query* ds) { return ds && ds->active() && (ds->state() == db::State::Edit || ds->state() == db::State::Insert); }

// The columns a medicine row writes.
const char* const kMedItensColunas[] = {"A_NOTAMED", "ORDEM", "A_KITS", "MEDICAMENT", "DESCRICAO", "DILUENTE", "QUANTIDADE", "POSOLOGIA",
                                        "SENECESSARIO", "VIA", "SUSPENSO", "SUSPENSO_JUSTIF", "SUSPENSO_DATA", "SUSPENSO_USER", "OBS",
                                        "COMPACIENTE", "NAOPADRAO", "USER1", "DATAUSER1", "IP", "VERSAO", "USER2", "DATAUSER2", "IP1",
                                        "VERSAO1"};

}  // namespace

// Needs NotaMed2 and the form's controls to exist already. The handlers look at NotaMed when they
// run and not when they are set, so they follow whichever prescription is shown at that moment.
void TCad_PrescricaoMed::ligaMedicacoes()
{
    Alergias = new TPaginaAlergias(m_ui->PanelAlergias);
    Alergias->setObjectName(QStringLiteral("PaginaAlergias"));
    m_ui->layoutAlergias->addWidget(Alergias);
    connect(m_ui->Suspender1, &QPushButton::clicked, this, ui::guarded([this] { Suspender1Click(); }));
    connect(m_ui->SpeedButton31, &QPushButton::clicked, this, ui::guarded([this] { SpeedButton31Click(); }));
    mostraJustificativa = [](TJustificativa& j) { return j.exec() == QDialog::Accepted; };
    xsemSaldo = LeParametro(QStringLiteral("SemSaldo")).trimmed();
    TravarGridPrescricao = LeParametro(QStringLiteral("TravarGridPrescricao")).trimmed();
    QStringList nomes, valores, atribuicoes;
    // Both statements grow from the one column list, so a new column is added there once. ORDEM,
    // for example, gives ":ORDEM" for the INSERT and "ORDEM = :ORDEM" for the UPDATE. A_NOTAMED is
    // left out of the UPDATE: an edit cannot move a row to another prescription.
    for (const char* c : kMedItensColunas) {
        const QString n = QLatin1String(c);
        nomes << n;
        valores << QLatin1Char(':') + n;
        if (n != QLatin1String("A_NOTAMED")) atribuicoes << n + QStringLiteral(" = :") + n;
    }
    NotaMed2->setInsertSql(QStringLiteral("INSERT INTO NOTAMED2 (SEQUENCIA, ") + nomes.join(QStringLiteral(", ")) +
                           QStringLiteral(") VALUES (:SEQUENCIA, ") + valores.join(QStringLiteral(", ")) + QLatin1Char(')'));
    NotaMed2->setModifySql(QStringLiteral("UPDATE NOTAMED2 SET ") + atribuicoes.join(QStringLiteral(", ")) +
                           QStringLiteral(" WHERE SEQUENCIA = :OLD_SEQUENCIA"));
    // The key is drawn when the row is stored: two workstations never share one.
    NotaMed2->generatorField = {QStringLiteral("SEQUENCIA"), QStringLiteral("GEN_NOTAMED2"), 1, db::DataSet::GeneratorField::Apply::OnPost};
    // The date rule comes before the claim, so an insertion refused for its date does not take the
    // prescription for this workstation.
    NotaMed2->beforeInsert = [this](db::DataSet&) {
        const QString recusa = prescricao::RecusaNovoItem(regra::data(NotaMed, "DATAHORA"), QDate::currentDate());
        if (!recusa.isEmpty()) regra::recusa(ui::MsgKind::Error, recusa);
        // A new medicine is a change of the prescription another workstation may hold.
        ReservaPrescricao();
    };
    NotaMed2->onNewRecord = [this](db::DataSet& ds) { NotaMed2AfterInsert(ds); };
    // Each edit stamps the second set of user, time, address and version columns. The first set,
    // written by NotaMed2AfterInsert, keeps telling who created the row.
    NotaMed2->afterEdit = [this](db::DataSet& ds) {
        regra::poe(&ds, "USER2", usuario().toInt());
        regra::poe(&ds, "DATAUSER2", QDateTime::currentDateTime());
        regra::poe(&ds, "IP1", Arquivos::IPEstacao.left(16));
        regra::poe(&ds, "VERSAO1", Arquivos::VersaoSistema.left(20));
    };
    NotaMed2->beforePost = [this](db::DataSet& ds) { NotaMed2BeforePost(ds); };
    // EscolheKit depends on this hook: it writes just the code, and the checks and the filling of
    // the other columns follow from here.
    NotaMed2->addField(QStringLiteral("A_KITS"))->onValidate = [this](db::Field& f) { NotaMed2A_KITSValidate(f); };
    // The row's marks: high alert and allergy both shown, the kit's SMS flag.
    NotaMed2->addCalculatedField(QStringLiteral("ESTADO"), db::FieldType::String, 2);
    NotaMed2->addCalculatedField(QStringLiteral("SMS"), db::FieldType::String, 1);
    NotaMed2->addCalculatedField(QStringLiteral("DIA"), db::FieldType::Integer);
    NotaMed2->onCalcFields = [this](db::Query& q) {
        // Runs for each row that is calculated, and the lookups below go to the database each
        // time. A row without a kit leaves DIA, ESTADO and SMS empty.
        const int pacote = q.fieldByName(QStringLiteral("A_KITS"))->asInteger();
        TSGBD& s = *SGBD();
        if (pacote <= 0) return;
        // The kit's day of use on this prescription's day, as the printed sheet counts it.
        if (atendimentoDoCabecalho() > 0 && !regra::nulo(NotaMed, "DATAHORA")) {
            const QDate dia = regra::data(NotaMed, "DATAHORA").date();
            const QList<QDate> anteriores = fichaprescricao::DiasAnterioresDoKit(*s.Fatura, *s.TransFatura, atendimentoDoCabecalho(), pacote,
                                                                                 q.fieldByName(QStringLiteral("SEQUENCIA"))->asInteger(), dia);
            // The day counts up to the prescription's own date and not up to today, so an old
            // prescription shows the day of use it had then.
            q.fieldByName(QStringLiteral("DIA"))->setValue(core::DiaDeUsoNoDia(dia, anteriores).dia);
        }
        // DIA is filled before this test because it needs just the Fatura connection; the marks
        // also read Almoxa and stay empty without it.
        if (!s.Almoxa) return;
        const prescricao::Marcas m =
            prescricao::MarcasDoKit(*s.Fatura, *s.TransFatura, *s.Almoxa, *s.TransAlmoxa, pacote, atendimentoMed().paciente);
        q.fieldByName(QStringLiteral("ESTADO"))->setValue(m.estado());
        q.fieldByName(QStringLiteral("SMS"))->setValue(m.sms);
    };
    // An empty value passes, so a cleared cell is not refused. This check looks at the letter
    // alone; the justification, user and date are written by suspendeItem.
    NotaMed2->addField(QStringLiteral("SUSPENSO"))->onValidate = [](db::Field& f) {
        const QString v = f.asString().trimmed().toUpper();
        if (!v.isEmpty() && v != QLatin1String("S"))
            regra::recusa(ui::MsgKind::Warning, QString::fromUtf8("Valor Inválido valor informado deve ser \"S\" para Suspender Medicação!"));
    };
    NotaMed2->addField(QStringLiteral("SENECESSARIO"))->onValidate = [](db::Field& f) {
        const QString v = f.asString().trimmed().toUpper();
        if (!v.isEmpty() && v != QLatin1String("S") && v != QLatin1String("N"))
            regra::recusa(ui::MsgKind::Warning, QStringLiteral("O campo só pode ser preenchido com S ou N!"));
    };
    // Where the parameter is "S", an as-needed posology sets the quantity of the same row to 0.
    // The text is compared whole after trimming, accent and capital included, so another wording
    // leaves the quantity as it was.
    NotaMed2->addField(QStringLiteral("POSOLOGIA"))->onValidate = [](db::Field& f) {
        if (LeParametro(QStringLiteral("MudaQtdItemPosologSeNec")).trimmed() == QLatin1String("S") &&
            f.asString().trimmed() == QString::fromUtf8("Se necessário"))
            regra::poe(f.dataSet(), "QUANTIDADE", 0);
    };
}

void TCad_PrescricaoMed::ligaGradeMedicacoes()
{
    // Suspended rows in red; the marks as badges: "V" high alert, "A" allergy.
    m_ui->DBGrid2->onDrawColumnCell = [this](QPainter* p, const QStyleOptionViewItem& opcao, int linha, db::Field* f) {
        ui::DBGrid* g = m_ui->DBGrid2;
        QStyleOptionViewItem o = OpcaoPintaLinhasGrade(*g, opcao, linha);
        const bool selecionada = opcao.state & QStyle::State_Selected;
        const bool suspenso = g->valueAt(linha, QStringLiteral("SUSPENSO")).toString().trimmed() == QLatin1String("S");
        // The background is filled before the columns part ways, because the ESTADO branch returns
        // without reaching the text below. For text, selection wins over suspension: a selected
        // suspended row is written in the highlight colour, not in red.
        p->fillRect(o.rect, o.backgroundBrush);
        if (f->fieldName() == QLatin1String("ESTADO")) {
            pintaMarcasItem(p, o.rect, g->valueAt(linha, QStringLiteral("ESTADO")).toString());
            return true;
        }
        p->setPen(selecionada ? o.palette.color(QPalette::HighlightedText) : suspenso ? QColor(Qt::red) : o.palette.color(QPalette::Text));
        p->drawText(o.rect.adjusted(3, 0, -3, 0), Qt::AlignVCenter | Qt::AlignLeft, f->dataSet()->displayTextAt(linha, f->index()));
        return true;
    };
}

// The header's number ties the row to its prescription, so the header must already have one. Route
// and diluent start as a single space and not as null. In an emergency attendance the posology
// starts as "No momento"; a kit that brings its own posology replaces it later.
void TCad_PrescricaoMed::NotaMed2AfterInsert(db::DataSet& ds)
{
    regra::poe(&ds, "ORDEM", 99);
    regra::poe(&ds, "A_NOTAMED", regra::inteiro(NotaMed, "A_NOTAMED"));
    regra::poe(&ds, "VIA", QStringLiteral(" "));
    regra::poe(&ds, "DILUENTE", QStringLiteral(" "));
    for (const char* c : {"SENECESSARIO", "COMPACIENTE", "NAOPADRAO"}) regra::poe(&ds, c, QStringLiteral("N"));
    regra::poe(&ds, "QUANTIDADE", 1);
    regra::poe(&ds, "USER1", usuario().toInt());
    regra::poe(&ds, "DATAUSER1", QDateTime::currentDateTime());
    regra::poe(&ds, "IP", Arquivos::IPEstacao.left(16));
    regra::poe(&ds, "VERSAO", Arquivos::VersaoSistema.left(20));
    if (atendimentoMed().emergencia) regra::poe(&ds, "POSOLOGIA", QStringLiteral("No momento"));
}

void TCad_PrescricaoMed::pintaMarcasItem(QPainter* p, const QRect& celula, const QString& estado)
{
    // Badges are circles as high as the cell less 4 pixels, set side by side. In a cell 20 pixels
    // high each one is 16 wide and the next starts 18 further right. A narrow column does not
    // shrink them.
    QRect r = celula.adjusted(2, 2, 0, -2);
    r.setWidth(r.height());
    for (const QString& marca : prescricao::IconesDoItem(estado)) {
        p->setBrush(marca == QLatin1String("V") ? QColor(200, 30, 30) : QColor(230, 140, 0));
        p->setPen(Qt::NoPen);
        p->drawEllipse(r);
        p->setPen(Qt::white);
        p->drawText(r, Qt::AlignCenter, marca);
        r.translate(r.width() + 2, 0);
    }
}

// Reads the attendance anew at each call, so nothing has to be refreshed when another header is
// shown. Without an attendance, or when CPS1 has no such row, the caller gets patient 0 and no
// emergency. CODIGOPLA "2" is what marks an emergency.
TCad_PrescricaoMed::AtendimentoMed TCad_PrescricaoMed::atendimentoMed() const
{
    AtendimentoMed a;
    const int cps = atendimentoDoCabecalho();
    if (cps <= 0) return a;
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringLiteral("SELECT CODIGOPAC, CODIGOPLA FROM CPS1 WHERE CODIGOCPS = :CPS"));
    q.setParam(QStringLiteral("CPS"), cps);
    q.open();
    if (q.isEmpty()) return a;
    a.paciente = q.field(0)->asInteger();
    a.emergencia = q.field(1)->asString().trimmed() == QLatin1String("2");
    return a;
}

// The order matters: first what can refuse the kit, then the allergy warnings, and the other
// columns of the row last. A refused kit therefore leaves name, diluent, posology and route as
// they were.
void TCad_PrescricaoMed::NotaMed2A_KITSValidate(db::Field& f)
{
    // Set before any test, so an empty or unknown code counts as checked too. NotaMed2AfterPost
    // needs this to tell a code "0" that went through here from one that did not.
    KitValidado = true;
    db::DataSet* ds = NotaMed2;
    if (f.isNull() || f.asString().trimmed().isEmpty()) return;
    TSGBD& s = *SGBD();
    const int pacote = f.asInteger();
    const prescricao::Kit kit = prescricao::LeKit(*s.Fatura, *s.TransFatura, pacote);
    // An unknown code gets a message but no refusal: the row can still be saved, and its other
    // columns are left untouched.
    if (!kit.existe) {
        ui::error(QString::fromUtf8("Medicação não Padronizada!"));
        return;
    }
    const bool intercorrencia = regra::tx(NotaMed, "INTERCORRENCIA") == QLatin1String("S");
    // The parameter is read at the first intercurrence prescription and kept. While it is empty it
    // is read again at each kit, since empty also stands for "not read yet".
    if (intercorrencia && ANTIBIOTICOPRESCINTER.isEmpty())
        ANTIBIOTICOPRESCINTER = LeParametro(QStringLiteral("ANTIBIOTICOPRESCINTER")).trimmed();
    const AtendimentoMed atendimento = atendimentoMed();
    const QString recusa = prescricao::RecusaKit(kit, intercorrencia, ANTIBIOTICOPRESCINTER, atendimento.emergencia);
    if (!recusa.isEmpty()) regra::recusa(ui::MsgKind::Warning, recusa);
    if (!kit.observacao.isEmpty()) ui::warning(QStringLiteral("Mensagem:") + kit.observacao);
    // The stock loop needs both the switch "S" and an open Almoxa connection. A kit may hold
    // several products: the first one without balance refuses the whole kit, while a product with
    // no stock row is passed over.
    if (xsemSaldo == QLatin1String("S") && s.Almoxa) {
        for (int produto : prescricao::ProdutosDoKit(*s.Fatura, *s.TransFatura, pacote)) {
            const prescricao::EstoqueProduto e = prescricao::LeEstoque(*s.Almoxa, *s.TransAlmoxa, produto);
            if (!e.temLinha) continue;
            if (const QString semSaldo = prescricao::TextoSemSaldo(produto, e); !semSaldo.isEmpty()) regra::recusa(ui::MsgKind::Warning, semSaldo);
            // An antibiotic asks for the attendance's antimicrobial form; it does not refuse.
            if (e.antibiotico) {
                const QString aviso = prescricao::AvisoFichaAntibiotico(*s.Fatura, *s.TransFatura, atendimentoDoCabecalho(), produto,
                                                                         regra::data(NotaMed, "DATAHORA"));
                if (!aviso.isEmpty()) ui::warning(aviso);
            }
        }
    }
    // An allergy warns; the physician may still prescribe the kit. An
    // allergy being typed counts too.
    if (Alergias->Alergias->active()) Alergias->Alergias->checkBrowseMode();
    // One message is shown for each substance that matches, so a kit can bring several in a row.
    // The loop changes nothing in the row and does not stop the filling below.
    if (s.Almoxa)
        for (const QString& substancia :
             prescricao::AlergiasDoKit(*s.Fatura, *s.TransFatura, *s.Almoxa, *s.TransAlmoxa, pacote, atendimento.paciente))
            ui::error(prescricao::TextoAlergia(substancia));
    // Name and diluent are replaced each time, so nothing of a previous kit remains in them.
    // Posology and route change just when the kit brings one; otherwise what the user or the
    // defaults put there stays. The texts are cut to 120, 150 and 60 characters.
    regra::poe(ds, "MEDICAMENT", kit.nome.left(120));
    regra::poe(ds, "DILUENTE", prescricao::DiluenteDoKit(*s.Fatura, *s.TransFatura, pacote).left(150));
    if (!kit.posologia.isEmpty()) regra::poe(ds, "POSOLOGIA", kit.posologia.left(60));
    if (!kit.viaUnica().isEmpty()) regra::poe(ds, "VIA", kit.viaUnica());
}

// On an existing row the choice replaces that row's kit; a row is appended just when the list is
// empty. The code goes first because its validation writes MEDICAMENT, which the second line then
// cleans. The row is left in edit for the user to complete.
void TCad_PrescricaoMed::EscolheKit(int pacote)
{
    if (!medItensEditando(NotaMed2)) {
        if (medItensTemLinha(NotaMed2)) NotaMed2->edit();
        else NotaMed2->append();
    }
    regra::poe(NotaMed2, "A_KITS", pacote);
    regra::poe(NotaMed2, "MEDICAMENT", prescricao::LimpaNomeKit(regra::tx(NotaMed2, "MEDICAMENT")));
}

// Last gate before a row is stored. The posology and route rules hold for new and changed rows;
// the search for a repeated kit is for insertions with a kit code alone, so saving an existing row
// does not find itself.
void TCad_PrescricaoMed::NotaMed2BeforePost(db::DataSet& ds)
{
    const QString recusa = prescricao::RecusaGravacaoItem(LeParametro(QStringLiteral("ObrigatorioPos")).trimmed() == QLatin1String("S"),
                                                          LeParametro(QStringLiteral("ObrigatorioVia")).trimmed() == QLatin1String("S"),
                                                          regra::tx(&ds, "POSOLOGIA"), regra::tx(&ds, "VIA"));
    if (!recusa.isEmpty()) regra::recusa(ui::MsgKind::Error, recusa);
    // Taken while the row is still at hand; NotaMed2AfterPost works from this copy and not from
    // the dataset.
    m_itemGravado = {regra::tx(&ds, "A_KITS").trimmed(), regra::tx(&ds, "MEDICAMENT"), regra::tx(&ds, "POSOLOGIA"),
                     regra::tx(&ds, "SUSPENSO").trimmed() == QLatin1String("S")};
    // Older readers (print, lists) name the medicine by DESCRICAO.
    regra::poe(&ds, "DESCRICAO", regra::tx(&ds, "MEDICAMENT"));
    const int pacote = regra::inteiro(&ds, "A_KITS");
    if (ds.state() != db::State::Insert || pacote <= 0) return;
    TSGBD& s = *SGBD();
    const int nota = regra::inteiro(&ds, "A_NOTAMED");
    const int existente = prescricao::LinhaAtivaDoKit(*s.Fatura, *s.TransFatura, nota, pacote);
    if (existente <= 0) return;
    const QString nome = regra::tx(&ds, "MEDICAMENT").trimmed();
    const bool duplicar = LeParametro(QStringLiteral("DuplicarKitPrescricao")).trimmed() == QLatin1String("S");
    const QString pergunta = duplicar ? QString::fromUtf8("Item de Mat/Med %1 já está na conta? (Parametro:DuplicarKitPrescricao)\rDeseja lançar novamente?").arg(nome)
                                      : QString::fromUtf8("Item de Mat/Med %1 já está na conta?").arg(nome);
    // Any answer other than Yes drops the new row. The Abort is needed after the cancel, or the
    // save would go on with a row that is gone.
    if (ui::showMessage(ui::MsgKind::Warning, pergunta, ui::Buttons::YesNo) != ui::Answer::Yes) {
        ds.cancel();
        throw db::Abort();
    }
    // With the parameter off, a Yes stores the new row as a second line of the same kit.
    if (!duplicar) return;
    // The quantity goes to the row already there; the new one is dropped.
    const int quantidade = regra::inteiro(&ds, "QUANTIDADE");
    // The quantity had to be read before this cancel discards the new row. With 2 on the stored
    // row and 3 on the new one, the stored row ends with 5. Its post comes through this method
    // again, in the Edit state, so it passes the first rules, renews m_itemGravado and leaves
    // before the repeated-kit search. The final Abort ends the insertion that began it all.
    ds.cancel();
    ds.locate(QStringLiteral("SEQUENCIA"), {existente});
    ds.edit();
    regra::poe(&ds, "QUANTIDADE", regra::inteiro(&ds, "QUANTIDADE") + quantidade);
    ds.post();
    throw db::Abort();
}

// True means the row is suspended, now or before, and "Suspender Tudo" may go on to the next;
// false means there was no row, no justification or no valid login, and it stops.
bool TCad_PrescricaoMed::suspendeItem()
{
    if (!medItensTemLinha(NotaMed2)) return false;
    if (regra::tx(NotaMed2, "SUSPENSO") == QLatin1String("S")) return true;
    if (!Justificativa) Justificativa = new TJustificativa(this);
    Justificativa->Panel2->setText(regra::tx(NotaMed2, "MEDICAMENT").trimmed() + QStringLiteral(", ") + regra::tx(NotaMed2, "POSOLOGIA").trimmed());
    // During "Suspender Tudo" the first row's justification is offered again.
    if (perguntarepetida != QLatin1String("N")) Justificativa->Memo1->clear();
    // A cancelled dialog and a blank text end the same way: without a justification nothing is
    // written.
    const QString texto = mostraJustificativa(*Justificativa) ? Justificativa->Memo1->toPlainText().trimmed() : QString();
    if (texto.isEmpty()) {
        ui::warning(QString::fromUtf8("Medicação não foi Suspensa por falta de Justificativa!"));
        return false;
    }
    // The user proves again who suspends; another user's login stops it.
    if (LeParametro(QStringLiteral("SenhaNaPrescricao")).trimmed() != QLatin1String("N") && !ReautenticaUsuario()) return false;
    // deixa is up just while edit() runs. It goes down before the columns are written, and again
    // in the handler below in case edit() itself fails. That handler also cancels the half-written
    // row, so no suspension without its author and date is left open.
    deixa = true;
    try {
        if (!medItensEditando(NotaMed2)) NotaMed2->edit();
        deixa = false;
        regra::poe(NotaMed2, "SUSPENSO", QStringLiteral("S"));
        regra::poe(NotaMed2, "SUSPENSO_JUSTIF", texto);
        regra::poe(NotaMed2, "SUSPENSO_USER", usuario().toInt());
        regra::poe(NotaMed2, "SUSPENSO_DATA", QDateTime::currentDateTime());
        NotaMed2->post();
    } catch (...) {
        deixa = false;
        if (medItensEditando(NotaMed2)) NotaMed2->cancel();
        throw;
    }
    return true;
}

void TCad_PrescricaoMed::Suspender1Click() { suspendeItem(); }

void TCad_PrescricaoMed::SpeedButton31Click()
{
    if (!medItensTemLinha(NotaMed2)) return;
    if (!ui::confirm(QString::fromUtf8("Suspender todos os itens da Prescrição?"))) return;
    NotaMed2->checkBrowseMode();
    // The keys are collected before the first suspension, because each one edits and posts on the
    // same dataset and a walk with next() would depend on where that leaves the cursor. Rows
    // already suspended are not listed.
    QList<int> linhas;
    for (NotaMed2->first(); !NotaMed2->eof(); NotaMed2->next())
        if (regra::tx(NotaMed2, "SUSPENSO") != QLatin1String("S")) linhas << regra::inteiro(NotaMed2, "SEQUENCIA");
    perguntarepetida = QStringLiteral("N");
    try {
        for (int linha : linhas) {
            NotaMed2->locate(QStringLiteral("SEQUENCIA"), {linha});
            // A refused row ends the run, but the rows suspended before it stay suspended: each
            // was posted by itself.
            if (!suspendeItem()) break;
        }
    } catch (...) {
        // The switch must go back on both ways out, or the next single suspension would open with
        // the old justification still in the dialog.
        perguntarepetida = QStringLiteral("S");
        throw;
    }
    perguntarepetida = QStringLiteral("S");
}
