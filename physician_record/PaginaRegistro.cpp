/*
 * Runs a page whose table holds at most one row per attendance, with buttons to start, edit, save
 * and cancel it. The definition names the table, its generator and the stamp columns; the other
 * statements are derived from the database catalogue before the first opening. The controls must
 * exist before montaPagina binds them, and ligaAtendimento supplies the attendance that abre then
 * reads. A save runs from grava through post and beforePost to depoisGravar, which commits and
 * reads the row again.
 */
#include "physician_record/PaginaRegistro.h"

#include <QtCore/QDateTime>
#include <QtCore/QVariant>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>

#include "data/CamposRegra.h"
#include "data/Sessao.h"
#include "data/U_SGBD.h"
#include "data/UtilJanelas.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/Database.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DBRichEdit.h"
#include "platform/ui/ErrorHandler.h"

namespace {

bool paginaRegistroEditando(const db::DataSet* ds)
{
    return ds->active() && (ds->state() == db::State::Edit || ds->state() == db::State::Insert);
}

// The column a control shows: its property "campo" (where two controls of
// a page show one column), else the name of a control named w_<COLUMN>.
QString paginaRegistroColuna(const QObject* controle)
{
    // The result is in upper case, so "w_peso" gives "PESO"; an empty one tells
    // LigaControlesRegistro to leave the control unbound.
    const QString campo = controle->property("campo").toString();
    if (!campo.isEmpty()) return campo.toUpper();
    return controle->objectName().startsWith(QLatin1String("w_")) ? controle->objectName().mid(2).toUpper() : QString();
}

}  // namespace

TPaginaRegistro::TPaginaRegistro(Definicao definicao, QWidget* parent) : QWidget(parent), m_def(std::move(definicao))
{
    TSGBD& s = *SGBD();
    Registro = new db::DataSet(s.Fatura, s.TransFatura, this);
    Registro->setSql(QStringList{QStringLiteral("SELECT * FROM ") + m_def.tabela, QStringLiteral("WHERE CODIGOCPS = :CODIGOCPS")});
    Registro->keyFields = QStringLiteral("INDICE");
    // The key is drawn at the save, so two workstations never share one.
    Registro->generatorField = {QStringLiteral("INDICE"), m_def.gerador, 1, db::DataSet::GeneratorField::Apply::OnPost};
    // Only the SELECT is known so far; the other statements need the table's columns from the
    // database, so they wait for the first opening.
    Registro->beforeOpen = [this](db::Query&) { preparaComandos(); };
    Registro->afterInsert = [this](db::DataSet& ds) {
        if (m_atendimento && m_atendimento->dataSet() && m_atendimento->dataSet()->active())
            regra::poe(&ds, "CODIGOCPS", regra::campo(m_atendimento->dataSet(), "CODIGOCPS")->value());
        const int usuario = Sessao().UsuarioEmUso.toInt();
        if (!m_def.usuarioInclusao.isEmpty()) regra::poe(&ds, m_def.usuarioInclusao.toLatin1().constData(), usuario);
        if (!m_def.dataInclusao.isEmpty()) regra::poe(&ds, m_def.dataInclusao.toLatin1().constData(), QDateTime::currentDateTime());
        for (const QString& marca : m_def.marcasNovas) regra::poe(&ds, marca.toLatin1().constData(), QStringLiteral("N"));
        // Runs after the link, the stamps and the "N" marks are in place, so whatever it sets has
        // the last word.
        novaLinha(ds);
    };
    Registro->afterEdit = [this](db::DataSet& ds) {
        if (!m_def.usuarioAlteracao.isEmpty())
            regra::poe(&ds, m_def.usuarioAlteracao.toLatin1().constData(), Sessao().UsuarioEmUso.toInt());
        if (!m_def.dataAlteracao.isEmpty()) regra::poe(&ds, m_def.dataAlteracao.toLatin1().constData(), QDateTime::currentDateTime());
    };
    Registro->beforePost = [this](db::DataSet& ds) {
        // A second chance to link the row, for one inserted while the attendance gave no number.
        // Zero means no attendance and is not written.
        if (regra::nulo(&ds, "CODIGOCPS") && atendimento() > 0) regra::poe(&ds, "CODIGOCPS", atendimento());
        antesGravar(ds);
    };
    Registro->afterPost = [this](db::DataSet& ds) { depoisGravar(ds); };
    // A row left being written is saved when the dataset closes (another
    // attendance, the window going): what was typed is not lost.
    Registro->beforeClose = [this](db::Query&) {
        if (paginaRegistroEditando(Registro)) grava();
    };
    dsRegistro = new db::DataSource(Registro, this);
    // The row changes only through the page's buttons.
    dsRegistro->autoEdit = false;
    connect(dsRegistro, &db::DataSource::stateChanged, this, [this] { estadoMudou(); });
}

TPaginaRegistro::~TPaginaRegistro()
{
    // With the handler cleared, deleting the dataset cannot start a save on a page already being
    // taken apart. The source is deleted before the dataset it refers to.
    Registro->beforeClose = nullptr;
    delete dsRegistro;
    delete Registro;
}

// Looks up the controls under raiz once, so they must exist already and later ones stay unbound.
// The source must have its dataset by then, as the handlers keep that pointer. The connections
// have raiz as their context and end when it is destroyed.
void LigaControlesRegistro(QWidget* raiz, db::DataSource* fonte)
{
    db::Query* ds = fonte->dataSet();
    const auto editando = [fonte] {
        auto* e = fonte->editable();
        return e && paginaRegistroEditando(e);
    };
    // A source that lets typing start an edit lets a box or a list start one too.
    const auto podeEditar = [fonte, editando] {
        // An edit already open is enough. Otherwise one is started only if the source allows it
        // and there is an open, modifiable row; dsRegistro has autoEdit off, so its boxes wait for
        // Novo or Modificar.
        auto* e = fonte->editable();
        if (editando()) return true;
        if (!e || !fonte->autoEdit || !e->active() || e->isEmpty() || !e->canModify()) return false;
        e->edit();
        return true;
    };
    for (ui::DBEdit* e : raiz->findChildren<ui::DBEdit*>()) {
        const QString c = paginaRegistroColuna(e);
        if (c.isEmpty()) continue;
        LigaCaixa(e, fonte, c);
    }
    for (ui::DBRichEdit* e : raiz->findChildren<ui::DBRichEdit*>()) {
        const QString c = paginaRegistroColuna(e);
        if (c.isEmpty()) continue;
        // Short texts are plain; the record's long texts ("rico") keep their formatting as RTF.
        e->setPlainField(!e->property("rico").toBool());
        e->setDataSource(fonte);
        e->setDataField(c);
    }
    QList<QCheckBox*> marcas;
    for (QCheckBox* c : raiz->findChildren<QCheckBox*>())
        if (!paginaRegistroColuna(c).isEmpty()) marcas << c;
    QList<QComboBox*> escolhas;
    for (QComboBox* c : raiz->findChildren<QComboBox*>())
        if (!paginaRegistroColuna(c).isEmpty()) escolhas << c;
    // A message naming the column calls it by the box's or the list's label.
    for (QCheckBox* c : marcas) ui::markFieldControl(c, fonte, paginaRegistroColuna(c));
    for (QComboBox* c : escolhas) ui::markFieldControl(c, fonte, paginaRegistroColuna(c));
    const auto mostra = [ds, fonte, marcas, escolhas, editando] {
        const bool aberto = ds->active() && !ds->isEmpty();
        const bool livre = editando() || (aberto && fonte->autoEdit);
        for (QCheckBox* caixa : marcas) {
            db::Field* f = aberto ? ds->findField(paginaRegistroColuna(caixa)) : nullptr;
            // Only "S" checks the box, so null, "N" and a column not found show it unchecked.
            // Calling setChecked does not emit clicked, so showing the row writes nothing back.
            caixa->setChecked(f && f->asString().trimmed() == QLatin1String("S"));
            caixa->setEnabled(livre);
        }
        for (QComboBox* combo : escolhas) {
            db::Field* f = aberto ? ds->findField(paginaRegistroColuna(combo)) : nullptr;
            const QString v = f ? f->asString().trimmed() : QString();
            int achado = -1;
            // The first item beginning with the stored text wins, so "P" shows "Paliativo" and
            // items of one list need different first letters. The test for an empty value matters
            // because each text starts with the empty string, which would select item 0.
            for (int i = 0; i < combo->count() && !v.isEmpty() && achado < 0; ++i)
                if (combo->itemText(i).startsWith(v, Qt::CaseInsensitive)) achado = i;
            const QSignalBlocker b(combo);
            combo->setCurrentIndex(achado);
            combo->setEnabled(livre);
        }
    };
    for (QCheckBox* caixa : marcas)
        QObject::connect(caixa, &QCheckBox::clicked, raiz, ui::guarded([ds, caixa, podeEditar, mostra] {
                             // Read before the edit starts: entering edit shows the row again.
                             const bool marcada = caixa->isChecked();
                             // The click has already flipped the box, so a refused edit has to
                             // show the row's value again.
                             if (!podeEditar()) {
                                 mostra();
                                 return;
                             }
                             regra::poe(ds, paginaRegistroColuna(caixa).toLatin1().constData(),
                                        marcada ? QStringLiteral("S") : QStringLiteral("N"));
                         }));
    // A choice keeps the first character of the text chosen ("P" of "Paliativo").
    for (QComboBox* combo : escolhas)
        QObject::connect(combo, &QComboBox::activated, raiz, ui::guarded([ds, combo, podeEditar, mostra] {
                             // Taken before podeEditar, since starting the edit redraws the list
                             // with the old value.
                             const QString escolha = combo->currentText().left(1);
                             if (!podeEditar()) {
                                 mostra();
                                 return;
                             }
                             regra::poe(ds, paginaRegistroColuna(combo).toLatin1().constData(), escolha);
                         }));
    QObject::connect(fonte, &db::DataSource::recordChanged, raiz, mostra);
    QObject::connect(fonte, &db::DataSource::layoutChanged, raiz, mostra);
    QObject::connect(fonte, &db::DataSource::stateChanged, raiz, mostra);
    QObject::connect(fonte, &db::DataSource::fieldChanged, raiz, mostra);
    mostra();
}

// Call it after the form is built, because the controls are looked up among the page's children.
// Any of the buttons may be null, and that action is then simply not connected.
void TPaginaRegistro::montaPagina(QAbstractButton* novo, QAbstractButton* modificar, QAbstractButton* salvar, QAbstractButton* cancelar)
{
    LigaControlesRegistro(this, dsRegistro);
    m_novo = novo;
    m_modificar = modificar;
    m_salvar = salvar;
    m_cancelar = cancelar;
    if (novo) connect(novo, &QAbstractButton::clicked, this, ui::guarded([this] { Novo(); }));
    if (modificar) connect(modificar, &QAbstractButton::clicked, this, ui::guarded([this] { Modificar(); }));
    if (salvar) connect(salvar, &QAbstractButton::clicked, this, ui::guarded([this] { Salvar(); }));
    if (cancelar) connect(cancelar, &QAbstractButton::clicked, this, ui::guarded([this] { Cancelar(); }));
    estadoMudou();
}

// A closed dataset disables all four buttons. Otherwise Novo and Modificar are the reverse of
// Salvar and Cancelar, so a second row cannot be started over one being written.
void TPaginaRegistro::estadoMudou()
{
    const bool editando = paginaRegistroEditando(Registro);
    const bool navegando = Registro->active() && !editando;
    if (m_novo) m_novo->setEnabled(navegando);
    if (m_modificar) m_modificar->setEnabled(navegando);
    if (m_salvar) m_salvar->setEnabled(editando);
    if (m_cancelar) m_cancelar->setEnabled(editando);
}

void TPaginaRegistro::preparaComandos()
{
    if (m_comandosProntos) return;
    // The statements name every column the table has, read from the
    // database's own catalogue: the page's form and the table stay the
    // only places a column is named.
    db::Query colunas(Registro->database(), Registro->transaction());
    colunas.setSql(QStringList{QStringLiteral("SELECT TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS"),
                               QStringLiteral("WHERE RDB$RELATION_NAME = :TABELA ORDER BY RDB$FIELD_POSITION")});
    // The name is compared as text with the catalogue, so the table in the definition must be
    // spelt as stored there, in upper case for names created without quotes. The creation stamp
    // columns are compared by exact spelling too.
    colunas.setParam(QStringLiteral("TABELA"), m_def.tabela);
    colunas.open();
    QStringList nomes, valores, atribuicoes;
    for (; !colunas.eof(); colunas.next()) {
        const QString c = colunas.field(0)->asString().trimmed();
        nomes << c;
        valores << u':' + c;
        // The row's key and its creation stamps are written once, by the insert.
        if (c != QLatin1String("INDICE") && c != m_def.usuarioInclusao && c != m_def.dataInclusao)
            atribuicoes << QStringLiteral("%1 = :%1").arg(c);
    }
    colunas.close();
    const QString& t = m_def.tabela;
    // With columns INDICE and PESO in a table T this gives "INSERT INTO T (INDICE, PESO) VALUES
    // (:INDICE, :PESO)", and the update becomes "UPDATE T SET PESO = :PESO WHERE INDICE =
    // :OLD_INDICE".
    Registro->setInsertSql(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(t, nomes.join(QStringLiteral(", ")), valores.join(QStringLiteral(", "))));
    Registro->setModifySql(QStringLiteral("UPDATE %1 SET %2 WHERE INDICE = :OLD_INDICE").arg(t, atribuicoes.join(QStringLiteral(", "))));
    Registro->setDeleteSql(QStringLiteral("DELETE FROM %1 WHERE INDICE = :OLD_INDICE").arg(t));
    Registro->setRefreshSql(QStringLiteral("SELECT * FROM %1 WHERE INDICE = :INDICE").arg(t));
    // Set last, so a catalogue read that throws leaves the flag down and the next opening tries
    // again.
    m_comandosProntos = true;
}

void TPaginaRegistro::ligaAtendimento(db::DataSource* fonte)
{
    m_atendimento = fonte;
    Registro->close();
    Registro->setMasterSource(fonte);
    if (fonte)
        connect(fonte, &QObject::destroyed, this, [this] {
            m_atendimento = nullptr;
            Registro->setMasterSource(nullptr);
        });
}

double TPaginaRegistro::atendimento() const
{
    db::Query* a = m_atendimento ? m_atendimento->dataSet() : nullptr;
    // No source, a closed dataset or an empty one gives 0, which Novo and beforePost take as no
    // attendance.
    if (!a || !a->active() || a->isEmpty()) return 0;
    return regra::num(a, "CODIGOCPS");
}

void TPaginaRegistro::abre()
{
    // A row in Browse is closed and reopened to pick up what others stored; one being written is
    // left alone, since reopening would end the edit.
    if (!Registro->active()) Registro->open();
    else if (Registro->state() == db::State::Browse) {
        Registro->close();
        Registro->open();
    }
    estadoMudou();
}

void TPaginaRegistro::fecha()
{
    grava();
    Registro->close();
}

bool TPaginaRegistro::grava()
{
    // Text still held by a control is committed before the state is tested, so the last box typed
    // in is saved too. A result of false means there was no row being written.
    for (ui::DBRichEdit* e : findChildren<ui::DBRichEdit*>()) e->commit();
    for (ui::DBEdit* e : findChildren<ui::DBEdit*>()) e->commit();
    if (!paginaRegistroEditando(Registro)) return false;
    Registro->post();
    return true;
}

void TPaginaRegistro::Novo()
{
    const double cps = atendimento();
    if (cps <= 0) return;
    if (!Registro->active()) Registro->open();
    if (Registro->state() != db::State::Browse) return;
    // At most one row per attendance, whatever another workstation stored meanwhile.
    db::Query existe(Registro->database(), Registro->transaction());
    existe.setSql(QStringList{QStringLiteral("SELECT CODIGOCPS FROM ") + m_def.tabela, QStringLiteral("WHERE CODIGOCPS = :CODIGOCPS")});
    existe.setParam(QStringLiteral("CODIGOCPS"), cps);
    existe.open();
    const bool tem = !existe.isEmpty();
    existe.close();
    if (tem) return;
    Registro->append();
}

void TPaginaRegistro::Modificar()
{
    if (Registro->active() && Registro->state() == db::State::Browse && !Registro->isEmpty()) Registro->edit();
}

void TPaginaRegistro::Salvar()
{
    grava();
}

void TPaginaRegistro::Cancelar()
{
    if (paginaRegistroEditando(Registro)) Registro->cancel();
}

void TPaginaRegistro::depoisGravar(db::DataSet& ds)
{
    // Each save is committed at once and the row read again where it stands.
    const QVariant chave = ds.fieldByName(QStringLiteral("INDICE"))->value();
    // This is the transaction Registro itself works in, and other datasets share it, so changes
    // they have posted are committed along with this row.
    SGBD()->TransFatura->commitRetaining();
    ds.close();
    ds.open();
    // The key was taken before the close so the saved row can be found again; a null key leaves
    // the position the reopening gave.
    if (!chave.isNull()) ds.locate(QStringLiteral("INDICE"), {chave});
}
