/*
 * Lets the user choose ward, bed, professional, reason and start for one admission, and stores the
 * choice as a bed placement. Showing the dialog runs FormActivate, which fixes the admission and
 * reloads the lists; choosing a ward then opens the bed query for it. ConfirmarClick repeats the
 * date and professional checks, passes the values to periodos::coloca and, once that has
 * succeeded, refreshes the shared inpatient datasets. The opener must set the public admission and
 * last bed members before showing it.
 */
#include "inpatient/InsTransLeito.h"

#include <QtCore/QDate>
#include <QtCore/QStringList>
#include <QtCore/QTime>
#include <QtCore/QVariant>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTimeEdit>

#include "data/Arquivos.h"
#include "data/CamposRegra.h"
#include "data/DadosAtendimento.h"
#include "data/DadosInternacao.h"
#include "data/RegrasCPS1.h"
#include "data/RegrasCadastro.h"
#include "data/U_SGBD.h"
#include "data/UtilJanelas.h"
#include "inpatient/PeriodosLeito.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "ui_InsTransLeito.h"

TInsTransLeito::TInsTransLeito(QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::TInsTransLeito>())
{
    m_ui->setupUi(this);
    w_Paciente = m_ui->w_Paciente;
    w_MedResp = m_ui->w_MedResp;
    w_NomeMedico = m_ui->w_NomeMedico;
    w_Ala = m_ui->w_Ala;
    w_leito = m_ui->w_leito;
    JUSTIFICATIVA = m_ui->JUSTIFICATIVA;
    w_Data = m_ui->w_Data;
    w_Hora = m_ui->w_Hora;
    Confirmar = m_ui->Confirmar;
    NaoConfirmar = m_ui->NaoConfirmar;
    // Enter in a list or an edit must not store the placement.
    for (QPushButton* b : {Confirmar, NaoConfirmar}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    if (ExisteFigura(QStringLiteral("gravar.bmp"))) Confirmar->setIcon(FiguraBotao(QStringLiteral("gravar.bmp")));
    if (ExisteFigura(QStringLiteral("cancelar.bmp"))) NaoConfirmar->setIcon(FiguraBotao(QStringLiteral("cancelar.bmp")));

    Leitos = new db::Query(SGBD()->Fatura, SGBD()->TransFatura, this);
    // Reserved beds (and beds with no state, which the map shows as
    // reserved) are not offered.
    Leitos->setSql(QStringList{QStringLiteral("SELECT LEITO, A_NOME, CODIGOINT FROM LEITOS"),
                               QStringLiteral("WHERE A_GRUPO = :A_GRUPO AND A_ATIVO = 'S' AND ESTADO <> '5' AND ESTADO <> ''"),
                               QStringLiteral("ORDER BY A_NOME")});
    xLeitos = new db::DataSource(Leitos, this);
    w_leito->setDataSource(xLeitos);
    // The query does not leave out beds that carry an admission number, so the second column shows
    // it; whether such a bed can be taken is decided only when the placement is stored.
    w_leito->setColumns({{QStringLiteral("A_NOME"), QStringLiteral("Leito"), 220}, {QStringLiteral("CODIGOINT"), QStringLiteral("Internamento"), 100}});
    w_leito->setSelectionBehavior(QAbstractItemView::SelectRows);

    // The activated signal comes from the user's choice, not from setCurrentIndex, so the code and
    // the name can update each other without looping and the resets in FormActivate trigger
    // nothing.
    connect(w_Ala, &QComboBox::activated, this, [this](int) { ui::runGuarded([this] { w_AlaChange(); }); });
    connect(w_NomeMedico, &QComboBox::activated, this, [this](int) { ui::runGuarded([this] { w_NomeMedicoChange(); }); });
    connect(w_MedResp, &QLineEdit::editingFinished, this, [this] { ui::runGuarded([this] { w_MedRespExit(); }); });
    connect(w_Data, &QDateEdit::editingFinished, this, [this] { ui::runGuarded([this] { w_DataExit(); }); });
    connect(Confirmar, &QPushButton::clicked, this, ui::guarded([this] { ConfirmarClick(); }));
    connect(NaoConfirmar, &QPushButton::clicked, this, ui::guarded([this] { NaoConfirmarClick(); }));
}

TInsTransLeito::~TInsTransLeito() = default;

void TInsTransLeito::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    ui::runGuarded([this] { FormActivate(); });
}

void TInsTransLeito::FormActivate()
{
    db::DataSet* c = DadosAtendimento()->CPS1;
    // The opener's admission wins; otherwise the current CPS1 row is used, and 0 results when
    // there is none. The number is kept in m_atendimento, so moving CPS1 later does not change
    // which admission is placed.
    m_atendimento = w_Atendimento > 0 ? w_Atendimento : c->active() && !c->isEmpty() ? regra::inteiro(c, "CODIGOCPS") : 0;
    QString nome;
    if (m_atendimento > 0) {
        db::Query p(SGBD()->Fatura, SGBD()->TransFatura);
        p.setSql(QStringList{QStringLiteral("SELECT P.A_NOME FROM CPS1 C INNER JOIN PACIENTE P ON (P.CODIGOPAC = C.CODIGOPAC)"),
                             QStringLiteral("WHERE C.CODIGOCPS = :CODIGOCPS")});
        p.setParam(QStringLiteral("CODIGOCPS"), m_atendimento);
        p.open();
        if (!p.isEmpty()) nome = p.field(0)->asString().trimmed();
    }
    w_Paciente->setText(nome);
    w_Ala->clear();
    // Wards with a null ATIVO need their own test, because in SQL a comparison with null is not
    // true. The professionals' query below has no such test and leaves nulls out.
    db::Query alas(SGBD()->Fatura, SGBD()->TransFatura);
    alas.setSql(QStringList{QStringLiteral("select A_ALA, A_NOME from ALAS"), QStringLiteral("WHERE ATIVO IS NULL OR (ATIVO<> 'N')"),
                            QStringLiteral("ORDER BY A_NOME")});
    alas.open();
    for (; !alas.eof(); alas.next()) w_Ala->addItem(alas.field(1)->asString().trimmed(), alas.field(0)->asInteger());
    // Adding to an empty combo box selects its first item; without this a ward would look chosen
    // while its beds were not loaded.
    w_Ala->setCurrentIndex(-1);
    w_NomeMedico->clear();
    db::Query medicos(SGBD()->Fatura, SGBD()->TransFatura);
    medicos.setSql(QStringList{QStringLiteral("SELECT A_MEDICOS, A_NOME, A_CREMEB FROM MEDICOS"),
                               QStringLiteral("WHERE ATIVO <> 'N' AND ATIVO <> '' AND INTER <> 'N' AND INTER <> ''"),
                               QStringLiteral("ORDER BY A_NOME")});
    medicos.open();
    for (; !medicos.eof(); medicos.next())
        w_NomeMedico->addItem(medicos.field(1)->asString().trimmed() + QStringLiteral("  ") + medicos.field(2)->asString().trimmed(),
                              medicos.field(0)->asInteger());
    w_NomeMedico->setCurrentIndex(-1);
    w_MedResp->clear();
    JUSTIFICATIVA->setText(QStringLiteral("NORMAL"));
    w_Data->setDate(QDate::currentDate());
    w_Hora->setTime(QTime::currentTime());
    Leitos->close();
    w_Ala->setFocus();
}

void TInsTransLeito::w_AlaChange()
{
    // Closed first so that the query runs again with the new ward. With no ward chosen it stays
    // closed and LeitoEscolhido gives 0.
    Leitos->close();
    if (w_Ala->currentIndex() < 0) return;
    Leitos->setParam(QStringLiteral("A_GRUPO"), w_Ala->currentData());
    Leitos->open();
}

bool TInsTransLeito::w_MedRespExit()
{
    const QString texto = w_MedResp->text().trimmed();
    // The professional is optional: an empty code passes and is stored as 0.
    if (texto.isEmpty()) return true;
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringList{QStringLiteral("SELECT A_MEDICOS, A_NOME, ATIVO FROM MEDICOS"), QStringLiteral("WHERE A_MEDICOS = :A_MEDICOS")});
    q.setParam(QStringLiteral("A_MEDICOS"), texto.toInt());
    q.open();
    QString erro;
    if (q.isEmpty()) erro = QStringLiteral("Profissional não Cadastrado");
    else if (q.fieldByName(QStringLiteral("ATIVO"))->asString().trimmed() == QLatin1String("N"))
        erro = QStringLiteral("Profissional encontra-se Inativo,\rnão é possivel utilizar para transferência");
    if (!erro.isEmpty()) {
        ui::error(erro);
        w_MedResp->clear();
        w_NomeMedico->setCurrentIndex(-1);
        return false;
    }
    // The list holds fewer professionals than this check accepts, for example none whose INTER is
    // 'N'. For such a code findData gives -1: the list shows no name, but the typed code stands.
    w_NomeMedico->setCurrentIndex(w_NomeMedico->findData(texto.toInt()));
    return true;
}

void TInsTransLeito::w_NomeMedicoChange()
{
    if (w_NomeMedico->currentIndex() >= 0) w_MedResp->setText(QString::number(w_NomeMedico->currentData().toInt()));
}

bool TInsTransLeito::w_DataExit()
{
    // Only the date is compared, so an earlier hour of today passes. Yesterday's date is replaced
    // by today's and still returns false, which makes the user confirm again with the corrected
    // date.
    if (w_Data->date() >= QDate::currentDate()) return true;
    ui::showMessage(ui::MsgKind::Confirmation, QStringLiteral("Data informada esta menor que Atual."), ui::Buttons::Ok);
    w_Data->setDate(QDate::currentDate());
    return false;
}

int TInsTransLeito::LeitoEscolhido() const
{
    // The bed is read from the query's current row; the grid's index only tells whether a row was
    // picked at all.
    if (!Leitos->active() || Leitos->isEmpty() || !w_leito->currentIndex().isValid()) return 0;
    return Leitos->fieldByName(QStringLiteral("LEITO"))->asInteger();
}

void TInsTransLeito::ConfirmarClick()
{
    if (m_atendimento <= 0) return;
    // Repeated here because a refusal on leaving a field does not keep the user from pressing the
    // button. Each check shows its own message, and the second runs only if the first passes.
    if (!w_DataExit() || !w_MedRespExit()) return;
    const int leito = LeitoEscolhido();
    if (leito <= 0) {
        ui::warning(QStringLiteral("Escolha o leito de destino."));
        w_leito->setFocus();
        return;
    }
    RegrasCPS1().BloqueaCPSConferido();
    periodos::Colocacao c;
    c.atendimento = m_atendimento;
    c.leito = leito;
    c.ala = w_Ala->currentData().toInt();
    c.data = w_Data->date();
    c.hora = w_Hora->time();
    c.medico = w_MedResp->text().trimmed().toInt();
    c.justificativa = JUSTIFICATIVA->text().trimmed().isEmpty() ? QStringLiteral("NORMAL") : JUSTIFICATIVA->text().trimmed();
    c.usuario = regrascadastro::usuarioLogado(*Dados());
    // Refused (the bed is someone else's, the admission discharged): the
    // message was shown, nothing was written and the dialog stays open.
    periodos::coloca(SGBD()->TransFatura, c);
    // Reached only after a stored placement: coloca's result is not tested, so a refusal has to
    // leave this method by an exception.
    w_Ultimoleito = leito;
    Leitos->close();
    TDadosInternacao* a = DadosInternacao();
    // These are the shared datasets, and a->Leitos is not this dialog's own Leitos. Those not open
    // are left closed.
    if (a->Inter4->active()) {
        a->Inter4->close();
        a->Inter4->open();
    }
    if (a->Leitos->active()) a->Leitos->refresh();
    accept();
}

void TInsTransLeito::NaoConfirmarClick()
{
    // Nothing was written, so w_Ultimoleito keeps the opener's value.
    Leitos->close();
    reject();
}
