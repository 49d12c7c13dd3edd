/*
 * Runs the nutrition panel, the accompanying physicians, the companion's address and the CID list
 * of the attendance window, and prints the diet label. Liga binds the controls to shared data
 * sets; from then on tab changes open the data, and changes of the nutrition source redraw its
 * panel. The current row of CPS1 ties these parts together, since its code goes into new detail
 * rows. Nutrition has its own edit, save and cancel buttons and is committed by them, while the
 * physicians and the CID list are registered in the window's Gravacao.
 */
#include "attendance/Cad_CPSInternamento.h"

#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QSignalBlocker>
#include <QtCore/QEvent>
#include <QtCore/QStringList>
#include <QtCore/QStringListModel>
#include <QtCore/QVariant>
#include <QtWidgets/QLabel>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QCompleter>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <utility>

#include "attendance/Cad_CPS.h"
#include "data/Acessos.h"
#include "data/CamposRegra.h"
#include "data/DadosAtendimento.h"
#include "data/DadosInternacao.h"
#include "data/DadosPacientes.h"
#include "data/DadosProntuario.h"
#include "data/DadosUsuarios.h"
#include "data/Sessao.h"
#include "data/U_SGBD.h"
#include "data/UtilJanelas.h"
#include "inpatient/RelEtiqueS4M.h"
#include "lookups/Consulta.h"
#include "lookups/ConsultaMedicos.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Event.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"

namespace {

// Accepts a null or closed data set and answers false, so callers need no test of their own.
bool internamentoEditando(db::DataSet* ds) { return ds && ds->active() && (ds->state() == db::State::Edit || ds->state() == db::State::Insert); }

// Gives 0 when CPS1 is closed or empty. Callers that act on an attendance stop at 0 or less.
qint64 internamentoAtendimento()
{
    db::DataSet* c = DadosAtendimento()->CPS1;
    return c->active() && !c->isEmpty() ? c->fieldByName(QStringLiteral("CODIGOCPS"))->asLargeInt() : 0;
}

// The attendance's row, appended when it has none.
void internamentoGaranteNutricao()
{
    db::DataSet* nut = DadosInternacao()->CPSNUT;
    const qint64 cps = internamentoAtendimento();
    if (cps <= 0) return;
    if (!nut->active()) nut->open();
    // A row just being inserted counts as present, so a second one is not appended on top of it.
    if (!nut->isEmpty() || internamentoEditando(nut)) return;
    // Whoever may not include keeps looking at an empty panel.
    if (!nut->allows(db::Change::Insert)) return;
    nut->append();
    // The code ties the row to the attendance and must be set before the post. A new row also
    // starts with MAPA at "S", which shows as a ticked box.
    regra::poe(nut, "CODIGOCPS", cps);
    regra::poe(nut, "MAPA", QStringLiteral("S"));
    nut->post();
    // Commits the new row at once while keeping the transaction's context, so other data sets open
    // on it can go on.
    SGBD()->TransFatura->commitRetaining();
}

// The nutrition columns of the page, by control.
constexpr std::pair<const char*, const char*> internamentoCamposNut[] = {
    {"w_NutComplemento", "COMPLEMENTO"}, {"w_NutDesjejum", "DESJEJUM"}, {"w_NutColacao", "COLACAO"},
    {"w_NutAlmoco", "ALMOCO"},           {"w_NutLanche", "LANCHE"},     {"w_NutJantar", "JANTAR"},
    {"w_NutCeia", "CEIA"},               {"w_NutObservacao", "OBSERVACAO"}, {"w_NutDiagnostico", "DIAGNOSTICO1"}};

// Redraws the nutrition controls that are not bound to a column and sets which buttons can be
// used. It writes nothing to the row, so it can be called after any change of state.
void internamentoMostraNut(TCad_CPS* j)
{
    db::DataSet* nut = DadosInternacao()->CPSNUT;
    const bool tem = nut->active() && !nut->isEmpty();
    const bool editando = internamentoEditando(nut);
    auto* dieta = j->controle<QComboBox>("DBLookupComboBox1");
    {
        // Blocked so that showing the row's diet does not pass for a choice made by the user.
        const QSignalBlocker b(dieta);
        // findData gives -1 for a code that is not in the list, which leaves the box blank. The
        // same happens until internamentoListaDietas has filled the list.
        dieta->setCurrentIndex(tem || editando ? dieta->findData(nut->fieldByName(QStringLiteral("DIETA"))->asInteger()) : -1);
    }
    dieta->setEnabled(editando);
    for (const auto& [nome, coluna] : {std::pair{"w_NutMapa", "MAPA"}, std::pair{"w_NutTerapia", "TERAPIANUTRI"}}) {
        auto* marca = j->controle<QCheckBox>(nome);
        const QSignalBlocker b(marca);
        // Anything but "S", a null included, shows as unticked. A row being inserted is read too,
        // even if the data set still counts as empty.
        marca->setChecked((tem || editando) && nut->fieldByName(QLatin1String(coluna))->asString().trimmed() == QLatin1String("S"));
        marca->setEnabled(editando);
    }
    const QString usuario = Sessao().UsuarioEmUso;
    // The master user may change the row without the ALTERAR right; other users need it at "S".
    const bool pode = UsuarioMestre(usuario) || regra::txAberto(DadosUsuarios()->Acesso, "ALTERAR").trimmed() == QLatin1String("S");
    // Change is offered from Browse alone, while save and cancel need a row being edited, so the
    // two groups are never enabled together.
    j->controle<QPushButton>("AlteraNut")->setEnabled(nut->active() && nut->state() == db::State::Browse && pode);
    j->controle<QPushButton>("GravaNut")->setEnabled(editando);
    j->controle<QPushButton>("CancelaNut")->setEnabled(editando);
}

// Fills the box with the descriptions and keeps the diet's code as item data, which is what gets
// stored in DIETA. Clearing the list drops the selection, so internamentoMostraNut has to run
// afterwards.
void internamentoListaDietas(QComboBox* dieta)
{
    const QSignalBlocker b(dieta);
    dieta->clear();
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringLiteral("SELECT CODIGO, DESCRICAO FROM DIETA ORDER BY DESCRICAO"));
    q.open();
    for (; !q.eof(); q.next()) dieta->addItem(q.field(1)->asString().trimmed(), q.field(0)->asInteger());
}

// Entering the companion's city field offers the cities of the attendance's state.
class InternamentoCidades : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* obj, QEvent* e) override
    {
        if (e->type() == QEvent::FocusIn)
            if (auto* campo = qobject_cast<QLineEdit*>(obj)) ui::runGuarded([campo] { cadcpsinternamento::ListaCidades(campo); });
        // The event is passed on, so the field still receives the focus normally.
        return QObject::eventFilter(obj, e);
    }
};

// Leaving the remarks posts the accompanying physician's row being typed.
class InternamentoSaida : public QObject {
public:
    // The filter is a child of the control it watches and is destroyed with it. The data set is
    // just pointed to and must outlive the filter.
    InternamentoSaida(QObject* dono, db::DataSet* linhas) : QObject(dono), m_linhas(linhas) {}
    bool eventFilter(QObject* obj, QEvent* e) override
    {
        // Qt also sends FocusOut when the window itself loses activation, so switching to another
        // window posts the row as well.
        if (e->type() == QEvent::FocusOut && internamentoEditando(m_linhas)) ui::runGuarded([this] { m_linhas->post(); });
        return QObject::eventFilter(obj, e);
    }

private:
    db::DataSet* m_linhas;
};

}  // namespace

namespace cadcpsinternamento {

// Binds the pages to their data. Run it once per window: a second run would connect the handlers
// again and append the detail sets to Gravacao twice.
void Liga(TCad_CPS* j)
{
    TDadosInternacao* a = DadosInternacao();
    for (const auto& [nome, coluna] : internamentoCamposNut)
        if (auto* e = j->controle<ui::DBEdit>(nome)) {
            e->setDataSource(a->xCPSNUT);
            e->setDataField(QLatin1String(coluna));
        }
    auto* dieta = j->controle<QComboBox>("DBLookupComboBox1");
    // activated comes from a choice by the user and not from setCurrentIndex, so redrawing the
    // panel does not write the diet back.
    QObject::connect(dieta, &QComboBox::activated, j, [dieta](int) {
        db::DataSet* nut = DadosInternacao()->CPSNUT;
        if (internamentoEditando(nut) && dieta->currentIndex() >= 0) ui::runGuarded([&] { regra::poe(nut, "DIETA", dieta->currentData()); });
    });
    for (const auto& par : {std::pair{"w_NutMapa", "MAPA"}, std::pair{"w_NutTerapia", "TERAPIANUTRI"}}) {
        // A named copy for the lambda (clang 14 captures no structured binding).
        const char* const coluna = par.second;
        auto* marca = j->controle<QCheckBox>(par.first);
        // clicked is not emitted by setChecked, so only the user's click changes the column. The
        // box stores "S" or "N", the values internamentoMostraNut reads.
        QObject::connect(marca, &QCheckBox::clicked, j, [coluna](bool marcado) {
            db::DataSet* nut = DadosInternacao()->CPSNUT;
            if (internamentoEditando(nut))
                ui::runGuarded([&] { regra::poe(nut, coluna, marcado ? QStringLiteral("S") : QStringLiteral("N")); });
        });
    }
    const auto mostra = [j] { internamentoMostraNut(j); };
    // Both signals are needed: one follows browse, edit and insert, the other follows a change of
    // row or value.
    QObject::connect(a->xCPSNUT, &db::DataSource::stateChanged, j, mostra);
    QObject::connect(a->xCPSNUT, &db::DataSource::recordChanged, j, mostra);
    QObject::connect(j->controle<QPushButton>("AlteraNut"), &QPushButton::clicked, j, ui::guarded([j] { AlteraNut(j); }));
    QObject::connect(j->controle<QPushButton>("GravaNut"), &QPushButton::clicked, j, ui::guarded([j] { GravaNut(j); }));
    QObject::connect(j->controle<QPushButton>("CancelaNut"), &QPushButton::clicked, j, ui::guarded([j] { CancelaNut(j); }));
    QObject::connect(j->controle<QPushButton>("bbEtiqueDietaEnteral"), &QPushButton::clicked, j,
                     ui::guarded([j] { EtiquetaDieta(j); }));

    // The accompanying physicians: the attendance's roster, edited in place.
    db::DataSet* escala = j->EscalaMedica;
    if (escala) {
        // Defaults for a physician's row: today's date, SITUACAO 1 and A_ALA 0. The attendance's
        // code is not set here but just before the post.
        db::chain(escala->onNewRecord, [](db::DataSet& e) {
            e.fieldByName(QStringLiteral("DATA"))->setValue(QDate::currentDate());
            e.fieldByName(QStringLiteral("SITUACAO"))->setValue(1);
            e.fieldByName(QStringLiteral("A_ALA"))->setValue(0);
        });
        db::chain(escala->beforePost, [](db::DataSet& e) {
            // The code is read at posting time, so a row started before the attendance had its
            // code gets the one it has by then. Rows being changed keep theirs.
            if (e.state() == db::State::Insert) e.fieldByName(QStringLiteral("CODIGOCPS"))->setValue(internamentoAtendimento());
        });
        // A typed code and one from the search both go through ValidaMedico, which fills in the
        // name or refuses the code.
        escala->addField(QStringLiteral("A_MEDICOS"))->onValidate = [](db::Field& f) { ValidaMedico(f); };
        auto* grade = j->controle<ui::DBGrid>("GridMedAcompanhante");
        grade->setDataSource(new db::DataSource(escala, j));
        grade->setColumns({{QStringLiteral("A_MEDICOS"), QStringLiteral("Cód. Médico"), 80},
                           {QStringLiteral("A_NOME"), QStringLiteral("Nome do Médico"), 260},
                           {QStringLiteral("DATA"), QStringLiteral("Data"), 90},
                           {QStringLiteral("OBSERVACAO"), QStringLiteral("Observação"), 300}});
        grade->setEditable(true);
        // The name follows from the code through ValidaMedico, so it is not typed.
        grade->setFieldReadOnly(QStringLiteral("A_NOME"), true);
        ui::GridEditor busca;
        busca.lookup = true;
        busca.letters = false;
        grade->setFieldEditor(QStringLiteral("A_MEDICOS"), busca);
        grade->onLookup = [escala](db::Field* f, int, const QString&) {
            // The grid reports a lookup from whichever column asked for it; this one answers for
            // the physician's code alone.
            if (!f || f->fieldName().compare(QLatin1String("A_MEDICOS"), Qt::CaseInsensitive) != 0) return;
            ui::runGuarded([escala] {
                TConsultaMedicos* m = ConsultaMedicos();
                if (m->Show() != 1) return;
                const int medico = m->A_MEDICOS().trimmed().toInt();
                // Text that is not a number converts to 0 and is dropped here, so no such code
                // reaches the row.
                if (medico <= 0) return;
                // A row that is just being viewed has to enter editing before the write; one being
                // inserted or edited is left in its state.
                if (escala->state() == db::State::Browse) escala->edit();
                regra::poe(escala, "A_MEDICOS", medico);
            });
        };
        // Registers the physicians among the page's details in the window's Gravacao.
        j->Gravacao.DetalhesPagina.append(escala);
        // The remarks of the physician's row; leaving them stores a row being typed.
        if (auto* memo = j->controle<QPlainTextEdit>("DBMemo7")) {
            auto* fonte = grade->dataSource();
            const auto mostraMemo = [memo, escala] {
                const QString texto = escala->active() && (!escala->isEmpty() || internamentoEditando(escala))
                                          ? escala->fieldByName(QStringLiteral("OBSERVACAO"))->asString()
                                          : QString();
                // Setting the same text again would move the cursor to the start, so an unchanged
                // text is left alone.
                if (memo->toPlainText() != texto) {
                    // Without the block, showing a row would fire textChanged and put that row
                    // into editing.
                    const QSignalBlocker b(memo);
                    memo->setPlainText(texto);
                }
            };
            QObject::connect(fonte, &db::DataSource::recordChanged, memo, mostraMemo);
            // Going into edit keeps what is being typed.
            QObject::connect(fonte, &db::DataSource::stateChanged, memo, [mostraMemo, escala] {
                // The first typed character makes the handler below call edit() before the column
                // has the new text. Showing the column at that moment would wipe the character
                // out.
                if (escala->state() != db::State::Edit) mostraMemo();
            });
            QObject::connect(memo, &QPlainTextEdit::textChanged, memo, [memo, escala] {
                // The text is taken before edit(), whose signals may touch the memo.
                const QString texto = memo->toPlainText();
                ui::runGuarded([&] {
                    if (!escala->active()) return;
                    // An existing row goes into editing on the first change. With no row at all
                    // nothing is edited or inserted, so the text has no place to go.
                    if (escala->state() == db::State::Browse && !escala->isEmpty()) escala->edit();
                    if (internamentoEditando(escala)) regra::poe(escala, "OBSERVACAO", texto);
                });
            });
            memo->installEventFilter(new InternamentoSaida(memo, escala));
        }
    }

    // "Auditoria - F12" of the nutrition row: who made and last changed it.
    auto* auditoria = j->controle<QPushButton>("BotaoAuditoriaNutricao");
    // The button joins the row of nutrition buttons at position 3, counting from 0. If the form
    // lacks that layout, it stays where the form put it.
    if (auto* botoes = j->findChild<QHBoxLayout*>(QStringLiteral("layoutNutBotoes"))) botoes->insertWidget(3, auditoria);
    auditoria->setText(QStringLiteral("Auditoria - F12"));
    QObject::connect(auditoria, &QPushButton::clicked, j, ui::guarded([] {
                         db::DataSet* nut = DadosInternacao()->CPSNUT;
                         if (!nut->active() || nut->isEmpty()) return;
                         const auto tx = [nut](const char* c) { return nut->fieldByName(QLatin1String(c))->asString().trimmed(); };
                         MostraAuditoria(tx("USER1"), tx("USER2"), tx("DATASINC"), tx("DATA2"), QString(), QString(), QString(), QString());
                     }));

    if (auto* cidade = j->controle<QLineEdit>("w_RespCidade")) cidade->installEventFilter(new InternamentoCidades(cidade));

    // "Executante": the executing unit's CNES with its eraser, under the companion's address.
    if (auto* grade = j->findChild<QGridLayout*>(QStringLiteral("lay_GroupBox2")); grade && !j->controle<QPushButton>("w_limpacnes")) {
        auto* parede = grade->parentWidget();
        auto* rotulo = new QLabel(QStringLiteral("Executante"), parede);
        auto* cnes = new ui::DBEdit(parede);
        cnes->setObjectName(QStringLiteral("w_CNESEXECUTANTE"));
        // The unit's code is not typed here; the button beside it can just clear it.
        cnes->setReadOnly(true);
        cnes->setMaximumWidth(90);
        cnes->setDataSource(DadosAtendimento()->xCPS1);
        cnes->setDataField(QStringLiteral("CNESEXECUTANTE"));
        auto* limpa = new QPushButton(QStringLiteral("Limpar"), parede);
        limpa->setObjectName(QStringLiteral("w_limpacnes"));
        limpa->setToolTip(QStringLiteral("Limpar o CNES executante"));
        // In a dialog, an auto-default button can be pressed by Enter; for one that erases, this
        // is turned off.
        limpa->setAutoDefault(false);
        auto* linha = new QHBoxLayout;
        linha->addWidget(cnes);
        linha->addWidget(limpa);
        linha->addStretch();
        // Taken before adding anything, so it is the index of the first free row under the present
        // ones.
        const int r = grade->rowCount();
        grade->addWidget(rotulo, r, 0);
        // The label takes column 0 and the line the rest: with 4 columns it spans 3. The span
        // never falls below 1, since a grid may have a single column.
        grade->addLayout(linha, r, 1, 1, grade->columnCount() > 1 ? grade->columnCount() - 1 : 1);
        QObject::connect(limpa, &QPushButton::clicked, j, ui::guarded([] { LimpaCnesExecutante(); }));
    }

    // "Copiar Endereço do Paciente": the patient's address into the attendance's companion columns.
    if (auto* copia = j->controle<QPushButton>("SpeedButton31"))
        QObject::connect(copia, &QPushButton::clicked, j, ui::guarded([] { CopiaEndereco(); }));

    // The attendance's CID list; F1 or the column's button look a CID up
    // while the list is being edited.
    // A CID added to the list belongs to the attendance (the shared list is
    // given the rule once, whatever window comes next).
    if (db::DataSet* lista = DadosProntuario()->CPS5; lista && !lista->property("cadCpsInternamento").toBool()) {
        // The mark sits on the shared data set and not on this window, so it holds for windows
        // opened later. Without it, each window would chain the same handler once more.
        lista->setProperty("cadCpsInternamento", true);
        db::chain(lista->onNewRecord, [](db::DataSet& ds) { ds.fieldByName(QStringLiteral("CODIGOCPS"))->setValue(internamentoAtendimento()); });
    }
    if (auto* cids = j->controle<ui::DBGrid>("XEDBGrid1"); cids && DadosProntuario()->xCPS5) {
        cids->setDataSource(DadosProntuario()->xCPS5);
        cids->setColumns({{QStringLiteral("CID10"), QStringLiteral("CID"), 70}, {QStringLiteral("DESCR"), QStringLiteral("Descrição"), 420}});
        cids->setEditable(true);
        // The description is shown beside the code and is not typed; choosing a CID writes the
        // code column.
        cids->setFieldReadOnly(QStringLiteral("DESCR"), true);
        ui::GridEditor cid;
        cid.lookup = true;
        cid.letters = false;
        cids->setFieldEditor(QStringLiteral("CID10"), cid);
        j->Gravacao.DetalhesPagina.append(DadosProntuario()->CPS5);
        cids->onLookup = [](db::Field* f, int, const QString&) {
            if (!f || f->fieldName().compare(QLatin1String("CID10"), Qt::CaseInsensitive) != 0) return;
            ui::runGuarded([] { BuscaCID(); });
        };
    }

    auto* paginas = j->controle<QTabWidget>("PageControl5");
    QObject::connect(paginas, &QTabWidget::currentChanged, j, [j, paginas](int) {
        ui::runGuarded([j, paginas] {
            // Pages are recognised by object name and not by position, so tabs can be moved
            // without changing this, but not renamed.
            const QString aba = paginas->currentWidget() ? paginas->currentWidget()->objectName() : QString();
            // Nutrition is prepared again each time its tab is shown. The physicians are opened on
            // a visit if they are still closed.
            if (aba == QLatin1String("tsNutricao")) AbreNutricao(j);
            else if (aba == QLatin1String("tsMedAcomp") && j->EscalaMedica && !j->EscalaMedica->active()) j->EscalaMedica->open();
        });
    });
    // Gives the panel its first state, since none of the signals connected above needs to have
    // fired yet.
    internamentoMostraNut(j);
}

// The order counts: the row must exist before it is shown, and the diets must be listed before the
// row's code can be found among them.
void AbreNutricao(TCad_CPS* j)
{
    internamentoGaranteNutricao();
    internamentoListaDietas(j->controle<QComboBox>("DBLookupComboBox1"));
    internamentoMostraNut(j);
}

void AlteraNut(TCad_CPS* j)
{
    // The right is demanded before internamentoGaranteNutricao, which may already store a new row.
    j->ExigeDireito(TCad_CPS::Direito::Alterar);
    internamentoGaranteNutricao();
    db::DataSet* nut = DadosInternacao()->CPSNUT;
    // If the row could not be created, for lack of the right to include, the set is still empty
    // and editing does not start.
    if (nut->active() && !nut->isEmpty() && nut->state() == db::State::Browse) nut->edit();
    internamentoMostraNut(j);
}

// Stores the row being edited and commits it at once, without waiting for the attendance's own
// save. Outside editing it does nothing.
void GravaNut(TCad_CPS* j)
{
    db::DataSet* nut = DadosInternacao()->CPSNUT;
    if (!internamentoEditando(nut)) return;
    nut->post();
    SGBD()->TransFatura->commitRetaining();
    internamentoMostraNut(j);
}

// Drops the changes since AlteraNut put the row into editing. A row that
// internamentoGaranteNutricao created stays, because it was already committed.
void CancelaNut(TCad_CPS* j)
{
    db::DataSet* nut = DadosInternacao()->CPSNUT;
    if (internamentoEditando(nut)) nut->cancel();
    internamentoMostraNut(j);
}

// Gathers the diet, the bed, the name and the birth date and prints one label. The diet and its
// complement come from the current nutrition row, the rest from queries by the attendance's code.
void EtiquetaDieta(TCad_CPS* j)
{
    const qint64 cps = internamentoAtendimento();
    if (cps <= 0) return;
    db::DataSet* nut = DadosInternacao()->CPSNUT;
    const bool temNut = nut->active() && !nut->isEmpty();
    QString dieta;
    // Without a nutrition row or a diet code the name stays empty and the label is still printed.
    if (temNut && !nut->fieldByName(QStringLiteral("DIETA"))->isNull()) {
        db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
        q.setSql(QStringLiteral("SELECT DESCRICAO FROM DIETA WHERE CODIGO = :CODIGO"));
        q.setParam(QStringLiteral("CODIGO"), nut->fieldByName(QStringLiteral("DIETA"))->asInteger());
        q.open();
        if (!q.isEmpty()) dieta = q.field(0)->asString().trimmed();
    }
    // The newest bed period: ward and bed, or nothing.
    db::Query leito(SGBD()->Fatura, SGBD()->TransFatura);
    // The latest DATA decides, and HORA settles two periods of the same day. The admission's
    // CODIGOINT is compared with the attendance's code, so one number serves both.
    leito.setSql(QStringLiteral("SELECT FIRST 1 (SELECT FIRST 1 A_NOME FROM ALAS WHERE A_ALA = I4.A_ALA) AS ALA, L.A_NOME "
                                "FROM INTER4 I4 INNER JOIN LEITOS L ON (I4.LEITO = L.LEITO) "
                                "WHERE I4.CODIGOINT = :CODIGOCPS ORDER BY I4.DATA DESC, I4.HORA DESC"));
    leito.setParam(QStringLiteral("CODIGOCPS"), cps);
    leito.open();
    QString textoLeito;
    if (!leito.isEmpty() && !leito.field(1)->asString().trimmed().isEmpty())
        textoLeito = leito.field(0)->asString().trimmed() + QLatin1Char(' ') + leito.field(1)->asString().trimmed();
    db::Query pac(SGBD()->Fatura, SGBD()->TransFatura);
    pac.setSql(QStringLiteral("SELECT P.A_NOME, P.NASC FROM CPS1 C INNER JOIN PACIENTE P ON (P.CODIGOPAC = C.CODIGOPAC) "
                              "WHERE C.CODIGOCPS = :CODIGOCPS"));
    pac.setParam(QStringLiteral("CODIGOCPS"), cps);
    pac.open();

    // One label form for the window, its printer chosen each time.
    auto* etiqueta = j->findChild<TRelEtiqueS4M*>(QStringLiteral("RelEtiqueS4M"));
    // Created on the first print and kept as a child of the window, so later prints find it by
    // name.
    if (!etiqueta) {
        etiqueta = new TRelEtiqueS4M(j);
        etiqueta->setObjectName(QStringLiteral("RelEtiqueS4M"));
    }
    // Giving up the choice of printer ends here, before the label form receives new data.
    if (!etiqueta->EscolheImpressora(j)) return;
    etiqueta->CPS = QString::number(cps);
    etiqueta->paciente = pac.isEmpty() ? QString() : pac.field(0)->asString().trimmed();
    etiqueta->leito = textoLeito;
    etiqueta->NASC = pac.isEmpty() || pac.field(1)->isNull() ? QString()
                                                            : pac.field(1)->asDateTime().date().toString(QStringLiteral("dd/MM/yyyy"));
    // A diet "Branda" with the complement "sem sal" prints as "Branda - sem sal". The dash stays
    // when one side is empty.
    etiqueta->dieta = dieta + QStringLiteral(" - ") + (temNut ? nut->fieldByName(QStringLiteral("COMPLEMENTO"))->asString().trimmed() : QString());
    // The form is reused, so a value from an earlier label is removed.
    etiqueta->vazao.clear();
    etiqueta->Imprime();
}

// Looks up a CID for the list's current row. It does nothing unless that row is already being
// edited or inserted.
void BuscaCID()
{
    db::DataSet* lista = DadosProntuario()->CPS5;
    if (!internamentoEditando(lista)) return;
    TConsulta* consulta = Consulta();
    if (!consulta || consulta->ShowCid10() != TConsulta::Escolheu) return;
    const QString cid = consulta->CID10().trimmed();
    // Tested again after the search window closes, since the row may have been stored or cancelled
    // in the meantime.
    if (!cid.isEmpty() && internamentoEditando(lista)) regra::poe(lista, "CID10", cid);
}

// Reads the cities of the state in the attendance's UF column and offers them as a popup under the
// field. It works only while the attendance is being edited, so walking through stored rows runs
// no query.
void ListaCidades(QLineEdit* campo)
{
    db::DataSet* c = DadosAtendimento()->CPS1;
    db::Query* municipios = DadosPacientes()->Municipio;
    if (!internamentoEditando(c) || !municipios) return;
    municipios->close();
    municipios->setSqlLine(2, QStringLiteral("WHERE UFSIGLA = :UF"));
    municipios->setParam(QStringLiteral("UF"), regra::tx(c, "UF").trimmed());
    municipios->open();
    QStringList cidades;
    for (municipios->first(); !municipios->eof(); municipios->next())
        cidades << municipios->fieldByName(QStringLiteral("MUNNOMEX"))->asString().trimmed();
    auto* lista = campo->completer();
    // The completer and its model are created once and reused; later visits just replace the list
    // of names.
    if (!lista) {
        lista = new QCompleter(campo);
        lista->setCaseSensitivity(Qt::CaseInsensitive);
        // The popup offers the full list of the state whatever has been typed so far.
        lista->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
        campo->setCompleter(lista);
    }
    auto* modelo = qobject_cast<QStringListModel*>(lista->model());
    if (!modelo) {
        modelo = new QStringListModel(lista);
        lista->setModel(modelo);
    }
    modelo->setStringList(cidades);
    // The popup needs a visible field to open under, and an empty list would have nothing to
    // offer.
    if (!cidades.isEmpty() && campo->isVisible()) lista->complete();
}

// Clears the executing unit after a confirmation. The column changes only in an attendance being
// edited and is stored with that attendance.
void LimpaCnesExecutante()
{
    if (!ui::confirm(QStringLiteral("Deseja realmente limpar o campo cnes executante ?"))) return;
    db::DataSet* c = DadosAtendimento()->CPS1;
    if (internamentoEditando(c)) c->fieldByName(QStringLiteral("CNESEXECUTANTE"))->clear();
}

// Copies the seven address and telephone columns, which bear the same names in both tables. Empty
// values are copied as well, so what the attendance had there is replaced and not completed.
void CopiaEndereco()
{
    db::DataSet* c = DadosAtendimento()->CPS1;
    db::DataSet* p = DadosPacientes()->Paciente;
    if (!internamentoEditando(c) || !p->active() || p->isEmpty()) return;
    for (const char* coluna : {"CEP", "UF", "CIDADE", "BAIRRO", "ENDERECO", "TELEFONE", "CELULAR"})
        regra::poe(c, coluna, p->fieldByName(QLatin1String(coluna))->value());
}

// Checks a physician's code and fills in the name. The code must exist, must not be inactive and
// must not be restricted for the attendance's insurer and plan. A null code is accepted unchecked,
// and a refusal ends in db::abort().
void ValidaMedico(db::Field& campo)
{
    if (campo.isNull()) return;
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringList{QStringLiteral("SELECT A_MEDICOS, A_NOME, ATIVO FROM MEDICOS"), QStringLiteral("WHERE A_MEDICOS = :A_MEDICOS")});
    q.setParam(QStringLiteral("A_MEDICOS"), campo.asInteger());
    q.open();
    if (q.isEmpty()) {
        ui::warning(QStringLiteral("Profissional não Cadastrado"));
        // The lines below read the found row and count on db::abort() not returning.
        db::abort();
    }
    // Only "N" refuses; a blank or null ATIVO counts as active.
    if (q.fieldByName(QStringLiteral("ATIVO"))->asString().trimmed() == QLatin1String("N")) {
        ui::warning(QStringLiteral("Profissional encontra-se Inativo"));
        db::abort();
    }
    const QString nome = q.fieldByName(QStringLiteral("A_NOME"))->asString();
    db::Query* linha = campo.dataSet();
    db::DataSet* c = DadosAtendimento()->CPS1;
    // Without a current attendance there is no insurer to compare, so the restriction is skipped
    // and the name is still filled in.
    if (c->active() && !c->isEmpty()) {
        db::Query r(SGBD()->Fatura, SGBD()->TransFatura);
        r.setSql(QStringList{QStringLiteral("SELECT A_MEDICOS, CONVENIO, TIPO FROM MEDICOREST"),
                             QStringLiteral("WHERE A_MEDICOS = :A_MEDICOS AND CONVENIO = :CONVENIO")});
        r.setParam(QStringLiteral("A_MEDICOS"), campo.asInteger());
        r.setParam(QStringLiteral("CONVENIO"), c->fieldByName(QStringLiteral("CONVENIO"))->value());
        r.open();
        // A restriction applies when its TIPO equals the attendance's CODIGOPLA: TIPO 3 refuses
        // plan 3 and lets plan 2 pass. A null TIPO refuses nothing; without the null test it could
        // be taken for a number.
        if (!r.isEmpty() && !r.fieldByName(QStringLiteral("TIPO"))->isNull() &&
            r.fieldByName(QStringLiteral("TIPO"))->asInteger() == c->fieldByName(QStringLiteral("CODIGOPLA"))->asInteger()) {
            ui::warning(QStringLiteral("Profissional não pode realizar esse tipo de atendimento nesse Convênio"));
            // The name is emptied before the abort, so the row does not keep a name beside a
            // refused code.
            if (linha) linha->fieldByName(QStringLiteral("A_NOME"))->setValue(QVariant());
            db::abort();
        }
    }
    // Written last, after the checks have passed, so the name shown belongs to an accepted code.
    if (linha) linha->fieldByName(QStringLiteral("A_NOME"))->setValue(nome);
}

}  // namespace cadcpsinternamento
