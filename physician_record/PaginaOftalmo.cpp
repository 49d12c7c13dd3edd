/*
 * Binds a panel of editors to the CPSOFTALMO row of one attendance and turns such a row into a
 * plain text block. The constructor builds the statements from a single column list and ties each
 * editor to the column named in its object name. Focus entering a child widget opens the dataset
 * on demand, and closing it with a row still being written saves that row through grava.
 * ligaAtendimento sets the attendance the dataset follows, while leituraoftalmo borrows the same
 * dataset for another attendance and then hands it back. The text builder reads its values through
 * a callback, so it needs no dataset of its own.
 */
#include "physician_record/PaginaOftalmo.h"

#include <QtCore/QDateTime>
#include <QtCore/QEvent>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtWidgets/QPushButton>

#include "core/Formatacao.h"
#include "data/Arquivos.h"
#include "data/CamposRegra.h"
#include "data/Dados.h"
#include "data/DadosAtendimento.h"
#include "data/DadosProfissionais.h"
#include "data/DadosUsuarios.h"
#include "data/Parametros.h"
#include "data/Sessao.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DBRichEdit.h"
#include "platform/ui/ErrorHandler.h"
#include "ui_PaginaOftalmo.h"

namespace {

// Every stored column but the key, in the order of the table.
const char* const paginaOftalmoColunas[] = {
    "CODIGOCPS", "EXAME", "LADO", "ESF", "CIL", "ADICAO", "EIXO", "PRISMA", "BASE", "MMHG", "USER1", "DATA1", "USER2", "DATA2",
    "ACUIDADEOD", "ACUIDADEOE", "ACUIDADEOD1", "ACUIDADEOE1", "TONOMETRIAOD", "TONOMETRIAOE", "REFRACAOOD", "REFRACAOOE",
    "REFRACAOCILOD", "REFRACAOCILOE", "REFRACAOEIXOOD", "REFRACAOEIXOOE", "ADICIONAL", "CERA1", "CERA2", "CERA3", "CERA4", "CERA5",
    "CERA6", "CERA7", "CERA8", "BIOMICROSCOPIA", "FUNDOSCOPIA", "MICROSCOPIA", "SEGUIMENTOATD", "RETINAOD", "RETINAOE",
    "CERATOSCOPIAOD", "CERATOSCOPIAOE", "BIOMETRIAOD", "BIOMETRIAOE", "MICROSCOPIAOD", "MICROSCOPIAOE", "PAQUIMETRIAOD",
    "PAQUIMETRIAOE", "DNP", "TIPO", "OBS", "DNP1", "OBS2"};

// The descriptive texts, with the titles the summary gives them.
const char* const paginaOftalmoTextos[][2] = {{"BIOMICROSCOPIA", "Biomicroscopia"},
                                              {"FUNDOSCOPIA", "Fundoscopia ou Mapeamento de Retina"},
                                              {"MICROSCOPIA", "Microscopia"}};

// The stamp prefers the CODIGO of the open Vendedor row and falls back to the session's user when
// there is no TDados or Vendedor is closed. A session user that is not a number gives 0.
int paginaOftalmoUsuario()
{
    TDados* d = Dados();
    return d && DadosUsuarios()->Vendedor->active() ? regra::inteiro(DadosUsuarios()->Vendedor, "CODIGO") : Sessao().UsuarioEmUso.toInt();
}

// Line breaks as the editors and the database may hold them, made one.
QString paginaOftalmoLinhas(const QString& texto)
{
    QString t = texto;
    // The pair has to go first: replacing the lone \r beforehand would turn each \r\n into two
    // line breaks and the comparison with the blank form would fail.
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(u'\r', u'\n');
    return t.trimmed();
}

// A descriptive text still as the blank form left it (or never written).
bool paginaOftalmoTextoVazio(const QString& texto)
{
    // Both sides are brought to the same line breaks and trimmed, so "OD:\r\nOE:\r\n" still counts
    // as blank, while "OD: normal\nOE:" does not.
    const QString t = paginaOftalmoLinhas(texto);
    return t.isEmpty() || t == paginaOftalmoLinhas(FormularioOftalmoVazio());
}

}  // namespace

QString FormularioOftalmoVazio()
{
    return QStringLiteral("OD:\rOE:");
}

// The whole value must be one of the letters, in either case: "t" gives "Tonometria", while "RA"
// or a blank comes back as it was. An expanded name matches no letter, so expanding twice changes
// nothing.
QString ExpandeExameOftalmo(const QString& exame)
{
    static const char* const letras[][2] = {{"R", "Refração"}, {"A", "Acuidade Visual"},  {"B", "Biometria"},
                                            {"T", "Tonometria"}, {"M", "Mapeamento de Retina"}, {"C", "Ceratroscopia"}};
    for (const auto& l : letras)
        if (exame.compare(QLatin1String(l[0]), Qt::CaseInsensitive) == 0) return QString::fromUtf8(l[1]);
    return exame;
}

// Each group of measurements adds its line only when one of its columns holds something, so the
// block grows with what was filled in. The callback may be asked for the same column several times
// and must give the same answer each time.
QString TextoExameOftalmo(const std::function<QString(const char*)>& valor)
{
    const auto tr = [&valor](const char* c) { return valor(c).trimmed(); };
    // Trimmed before the test, so a column holding only spaces counts as empty. It stops at the
    // first filled one.
    const auto algum = [&tr](std::initializer_list<const char*> campos) {
        for (const char* c : campos)
            if (!tr(c).isEmpty()) return true;
        return false;
    };
    QStringList l;
    const bool textosVazios = paginaOftalmoTextoVazio(valor("BIOMICROSCOPIA")) && paginaOftalmoTextoVazio(valor("FUNDOSCOPIA")) &&
                              paginaOftalmoTextoVazio(valor("MICROSCOPIA"));
    // The heading is left out only when the three texts are blank and none of the listed columns
    // is filled; a single value in either set brings it in.
    if (!(textosVazios && !algum({"ACUIDADEOD", "ACUIDADEOE", "ACUIDADEOD1", "ACUIDADEOE1", "TONOMETRIAOD", "TONOMETRIAOE",
                                  "REFRACAOOD", "REFRACAOCILOD", "REFRACAOEIXOOD", "REFRACAOOE", "REFRACAOCILOE", "REFRACAOEIXOOE",
                                  "ADICIONAL", "CERA1", "CERA2", "CERA5", "CERA6", "CERA3", "CERA7"})))
        l << QStringLiteral("Exame Oftalmologico:");
    const auto col = [](const QString& v, int n) { return core::CompletaEspacos(v, n); };
    // One eye is enough for the line. With "40" on the right and nothing on the left it shows
    // 20/40 for OD and a bare 20/ for OE.
    if (algum({"ACUIDADEOD", "ACUIDADEOE"}))
        l << QStringLiteral("Acuidade visual s/c - (OD) : 20/") + col(valor("ACUIDADEOD"), 20) + QStringLiteral("  ") +
                 QStringLiteral("(OE): 20/") + col(valor("ACUIDADEOE"), 20);
    if (algum({"ACUIDADEOD1", "ACUIDADEOE1"}))
        l << QStringLiteral("Acuidade visual c/c - (OD) : 20/") + col(valor("ACUIDADEOD1"), 20) + QStringLiteral("  ") +
                 QStringLiteral("(OE): 20/") + col(valor("ACUIDADEOE1"), 20);
    if (algum({"TONOMETRIAOD", "TONOMETRIAOE"}))
        l << QStringLiteral("Tonometria         -  (OD) :") + col(valor("TONOMETRIAOD"), 20) + QStringLiteral("  ") +
                 QStringLiteral("(OE): ") + col(valor("TONOMETRIAOE"), 20);
    if (algum({"REFRACAOOD", "REFRACAOCILOD", "REFRACAOEIXOOD", "REFRACAOOE", "REFRACAOCILOE", "REFRACAOEIXOOE", "ADICIONAL"}))
        l << QStringLiteral("Refração:");
    // An eye with no sphere, cylinder or axis gets no line, so a refraction of the right eye alone
    // prints one line under the "Refração:" heading.
    const auto refracao = [&](const char* olho, const char* esf, const char* cil, const char* eixo) {
        if (tr(esf).isEmpty() && tr(cil).isEmpty() && valor(eixo).isEmpty()) return;
        l << QString::fromLatin1(olho) + QStringLiteral(": Esfera: ") + col(tr(esf), 10) + QStringLiteral(" Cilindro: ") +
                 col(tr(cil), 10) + QStringLiteral(" Eixo: ") + col(valor(eixo), 10);
    };
    refracao("OD", "REFRACAOOD", "REFRACAOCILOD", "REFRACAOEIXOOD");
    refracao("OE", "REFRACAOOE", "REFRACAOCILOE", "REFRACAOEIXOOE");
    if (!valor("ADICIONAL").isEmpty()) l << QStringLiteral("Add.......: ") + col(valor("ADICIONAL"), 10);
    // The two readings of an eye are joined by a slash: "43" and "44" give "43/44". When only the
    // other eye was measured, this one shows just the slash.
    if (!valor("CERA1").isEmpty() || !valor("CERA2").isEmpty() || !valor("CERA5").isEmpty() || !valor("CERA6").isEmpty())
        l << QStringLiteral("Ceratoscopia:(OD): ") + col(valor("CERA1") + u'/' + valor("CERA2"), 20) + QStringLiteral("  ") +
                 QStringLiteral("(OE): ") + col(valor("CERA5") + u'/' + valor("CERA6"), 20);
    if (!valor("CERA3").isEmpty() || !valor("CERA7").isEmpty())
        l << QStringLiteral("Paquimetria: (OD): ") + col(valor("CERA3"), 20) + QStringLiteral("  ") + QStringLiteral("(OE): ") +
                 col(valor("CERA7"), 20);
    // A text still equal to the blank form is skipped with its title. A written one goes in
    // exactly as stored, its own line breaks included.
    for (const auto& t : paginaOftalmoTextos) {
        if (paginaOftalmoTextoVazio(valor(t[0]))) continue;
        l << QString::fromUtf8(t[1]) << valor(t[0]);
    }
    // The closing line holds one space, so even a row with nothing filled gives " \n" and not an
    // empty string. Callers can't use emptiness to tell a blank row.
    l << QStringLiteral(" ");
    return l.join(u'\n') + u'\n';
}

TPaginaOftalmo::TPaginaOftalmo(QWidget* parent) : QWidget(parent), m_ui(std::make_unique<Ui::TPaginaOftalmo>())
{
    m_ui->setupUi(this);
    TSGBD& s = *SGBD();
    CPSOFTALMO = new db::DataSet(s.Fatura, s.TransFatura, this);
    CPSOFTALMO->setSql(QStringList{QStringLiteral("SELECT * FROM CPSOFTALMO"), QStringLiteral("WHERE CODIGOCPS = :CODIGOCPS")});
    QStringList colunas, valores, atribuicoes;
    // One list feeds both statements: EXAME becomes ":EXAME" for the INSERT and "EXAME = :EXAME"
    // for the UPDATE. A column added to the table is saved only once it is in this list.
    for (const char* c : paginaOftalmoColunas) {
        colunas << QString::fromLatin1(c);
        valores << QStringLiteral(":") + QString::fromLatin1(c);
        atribuicoes << QStringLiteral("%1 = :%1").arg(QString::fromLatin1(c));
    }
    // INDICE is not among the inserted columns, so the database supplies it and RETURNING brings
    // it back. The update, delete and refresh statements find the row by that key.
    CPSOFTALMO->setInsertSql(QStringLiteral("INSERT INTO CPSOFTALMO (%1) VALUES (%2) RETURNING INDICE")
                                 .arg(colunas.join(QStringLiteral(", ")), valores.join(QStringLiteral(", "))));
    CPSOFTALMO->setModifySql(
        QStringLiteral("UPDATE CPSOFTALMO SET %1 where INDICE = :OLD_INDICE").arg(atribuicoes.join(QStringLiteral(", "))));
    CPSOFTALMO->setDeleteSql(QStringLiteral("DELETE FROM CPSOFTALMO where INDICE = :OLD_INDICE"));
    CPSOFTALMO->setRefreshSql(QStringLiteral("SELECT * FROM CPSOFTALMO WHERE INDICE = :INDICE"));
    CPSOFTALMO->keyFields = QStringLiteral("INDICE");
    // Setting the value from inside its own change handler can run the handler again. The
    // comparison ends that, since an expanded name expands to itself.
    CPSOFTALMO->addField(QStringLiteral("EXAME"))->onChange = [](db::Field& f) {
        const QString expandido = ExpandeExameOftalmo(f.asString());
        if (expandido != f.asString()) f.setValue(expandido);
    };
    CPSOFTALMO->afterInsert = [this](db::DataSet& ds) { CPSOFTALMOAfterInsert(ds); };
    CPSOFTALMO->afterEdit = [this](db::DataSet& ds) { CPSOFTALMOAfterEdit(ds); };
    // After opening the row is read again, as another workstation may have changed it.
    CPSOFTALMO->afterOpen = [](db::Query& q) {
        // The cast holds because this handler is set on CPSOFTALMO alone, which is a DataSet. An
        // empty result has no row to refresh.
        auto* ds = static_cast<db::DataSet*>(&q);
        if (!ds->isEmpty()) ds->refresh();
    };
    // An examination left being written is saved when the dataset closes
    // (the attendance changed, a summary is read): typed values are not lost.
    CPSOFTALMO->beforeClose = [this](db::Query&) {
        if (CPSOFTALMO->state() == db::State::Edit || CPSOFTALMO->state() == db::State::Insert) grava();
    };
    CPSOFTALMO->afterPost = [](db::DataSet& ds) { TDados::PacienteAfterPost(ds); };
    CPSOFTALMO->afterDelete = [](db::DataSet& ds) { TDados::PacienteAfterPost(ds); };
    xCPSOFTALMO = new db::DataSource(CPSOFTALMO, this);

    for (ui::DBEdit* e : findChildren<ui::DBEdit*>()) {
        e->setDataSource(xCPSOFTALMO);
        // The column is the object name without its first two characters: a widget named DBOBS
        // would be bound to OBS. Renaming an editor in the form therefore changes the column it
        // writes.
        e->setDataField(e->objectName().mid(2));
    }
    for (ui::DBRichEdit* e : findChildren<ui::DBRichEdit*>()) {
        e->setPlainField(true);
        e->setDataSource(xCPSOFTALMO);
        e->setDataField(e->objectName().mid(2));
    }
    // Entering any of the panel's fields opens the examination when it is closed.
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
    connect(m_ui->SpeedButton18, &QPushButton::clicked, this, ui::guarded([this] { SpeedButton18Click(); }));
}

TPaginaOftalmo::~TPaginaOftalmo()
{
    // Detached first, so that destroying the dataset cannot call grava on a page being torn down.
    // A change still pending is not saved here; a host that wants it kept calls grava beforehand.
    // The data source then goes before the dataset it points to.
    CPSOFTALMO->beforeClose = nullptr;
    delete xCPSOFTALMO;
    delete CPSOFTALMO;
}

bool TPaginaOftalmo::eventFilter(QObject* o, QEvent* e)
{
    // Only a closed dataset is opened, so moving between fields costs nothing. The guard matters
    // because Qt does not support exceptions thrown out of an event handler. The event itself is
    // always passed on.
    if (e->type() == QEvent::FocusIn && !CPSOFTALMO->active()) ui::runGuarded([this] { PainelReceitaOftalmoEnter(); });
    return QWidget::eventFilter(o, e);
}

bool TPaginaOftalmo::usuarioOftalmo()
{
    return LeParametroUsuario(QStringLiteral("oftalmoUsuario"), QStringLiteral("S")) == QLatin1String("S");
}

void TPaginaOftalmo::ligaAtendimento(db::DataSource* fonte)
{
    m_atendimento = fonte;
    // Closed before the master changes, so beforeClose saves a pending row while the dataset still
    // follows its old attendance. It stays closed until focus enters a field or
    // PainelReceitaOftalmoEnter is called.
    CPSOFTALMO->close();
    CPSOFTALMO->setMasterSource(fonte);
    // A host that deletes its data source first leaves no dangling master behind.
    if (fonte)
        connect(fonte, &QObject::destroyed, this, [this] {
            // From here on a new row takes its attendance from the shared CPS1, as
            // CPSOFTALMOAfterInsert does when this pointer is null.
            m_atendimento = nullptr;
            CPSOFTALMO->setMasterSource(nullptr);
        });
}

void TPaginaOftalmo::PainelReceitaOftalmoEnter()
{
    if (!CPSOFTALMO->active()) CPSOFTALMO->open();
}

bool TPaginaOftalmo::grava()
{
    // The editors are committed before the state is tested, so text still sitting in one of them
    // counts as a pending change.
    for (ui::DBRichEdit* e : findChildren<ui::DBRichEdit*>()) e->commit();
    for (ui::DBEdit* e : findChildren<ui::DBEdit*>()) e->commit();
    if (!CPSOFTALMO->active() || CPSOFTALMO->state() == db::State::Browse) return false;
    CPSOFTALMO->post();
    return true;
}

void TPaginaOftalmo::CPSOFTALMOAfterInsert(db::DataSet& ds)
{
    // The attendance the dataset follows (the shared one by default).
    db::Query* atendimento = m_atendimento ? m_atendimento->dataSet() : nullptr;
    if (!atendimento && Dados()) atendimento = DadosAtendimento()->CPS1;
    // Without an open attendance CODIGOCPS is left unset, and the row belongs to no attendance.
    if (atendimento && atendimento->active()) regra::poe(&ds, "CODIGOCPS", regra::campo(atendimento, "CODIGOCPS")->value());
    regra::poe(&ds, "USER1", paginaOftalmoUsuario());
    regra::poe(&ds, "DATA1", QDateTime::currentDateTime());
    // The texts start from the form that TextoExameOftalmo treats as blank, so a new row left as
    // it is adds no descriptive text to the summary.
    for (const auto& t : paginaOftalmoTextos) regra::poe(&ds, t[0], FormularioOftalmoVazio());
    regra::poe(&ds, "EXAME", QStringLiteral(" "));
    regra::poe(&ds, "LADO", QStringLiteral(" "));
}

// Only the latest change is remembered: each edit overwrites USER2 and DATA2, while USER1 and
// DATA1 keep who began the row and when.
void TPaginaOftalmo::CPSOFTALMOAfterEdit(db::DataSet& ds)
{
    regra::poe(&ds, "USER2", paginaOftalmoUsuario());
    regra::poe(&ds, "DATA2", QDateTime::currentDateTime());
}

QString TPaginaOftalmo::leituraoftalmo(double codigoCps, bool reabre)
{
    // Closing first saves a row being written for the current attendance, through beforeClose,
    // before the parameter moves to another one.
    CPSOFTALMO->close();
    // The master is detached so that CODIGOCPS comes from the argument and not from the attendance
    // being followed.
    CPSOFTALMO->setMasterSource(nullptr);
    CPSOFTALMO->setParam(QStringLiteral("CODIGOCPS"), codigoCps);
    CPSOFTALMO->open();
    QString texto;
    // The text is built while the dataset is open, since the callback reads the current row.
    if (!CPSOFTALMO->isEmpty()) texto = TextoExameOftalmo([this](const char* c) { return regra::txAberto(CPSOFTALMO, c); });
    CPSOFTALMO->close();
    // The borrowed number is cleared before the master returns, so a later open cannot use the
    // other attendance by mistake.
    CPSOFTALMO->clearParams();
    CPSOFTALMO->setMasterSource(m_atendimento);
    if (reabre) CPSOFTALMO->open();
    return texto;
}

void TPaginaOftalmo::SpeedButton18Click()
{
    TDados* d = Dados();
    // Either source is enough: the user's own parameter, or an open PesquisaMed row with OFTALMO
    // set to "S".
    const bool oftalmologista = usuarioOftalmo() || (d && DadosProfissionais()->PesquisaMed->active() && regra::tx(DadosProfissionais()->PesquisaMed, "OFTALMO") == QLatin1String("S"));
    if (oftalmologista) {
        // The return comes even when no glasses dialog was set: an ophthalmologist never falls
        // through to the record's document.
        if (mostraReceitaOculos) mostraReceitaOculos();
        return;
    }
    if (imprimeDocumento) imprimeDocumento();
}
