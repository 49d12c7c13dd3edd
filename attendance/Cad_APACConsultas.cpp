// The APAC window's lookups, code checks, names beside the codes, jump by
// number and the four sheets it previews.
#include <QtCore/QDate>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtGui/QKeySequence>
#include <QtGui/QShortcut>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <type_traits>

#include "attendance/Cad_APAC.h"
#include "attendance/Cad_APACFichas.h"
#include "data/DadosAtendimento.h"
#include "data/DadosUsuarios.h"
#include "data/Sessao.h"
#include "data/U_SGBD.h"
#include "lookups/Consulta.h"
#include "lookups/ConsultaCID.h"
#include "lookups/ConsultaProc.h"
#include "platform/db/ColumnText.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Preview.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "platform/ui/RecordWindow.h"

namespace {

QString apacConsultaTexto(db::Query* q, const QString& campo) { return db::columnText(q, campo); }

// Puts `extra` right of an edit of the window, in the layout that holds it.
// The layout, among `lay` and those nested in it, that holds `w` itself.
QLayout* apacLayoutDe(QLayout* lay, QWidget* w)
{
    // itemAt(i)->layout() is null for a widget or a spacer, so this test is what ends the
    // recursion below.
    if (!lay) return nullptr;
    // indexOf sees only the direct items of a layout. The search goes depth first and returns the
    // layout that holds `w` itself, not an outer one that merely contains it.
    if (lay->indexOf(w) >= 0) return lay;
    for (int i = 0; i < lay->count(); ++i)
        if (QLayout* dentro = apacLayoutDe(lay->itemAt(i)->layout(), w)) return dentro;
    return nullptr;
}

// Chooses by the kind of layout that holds the edit. The first call on a form row turns its field
// cell into a horizontal box; a later call on the same edit finds that box and appends to it, so
// the order of calls is the order on screen. With a null edit the layout is null, the three casts
// fail and nothing is placed.
void apacAoLado(QWidget* edit, QWidget* extra)
{
    // The edits sit in a form nested in the page's own layout.
    QLayout* lay = edit && edit->parentWidget() ? apacLayoutDe(edit->parentWidget()->layout(), edit) : nullptr;
    if (auto* grade = qobject_cast<QGridLayout*>(lay)) {
        int linha = 0, coluna = 0, l = 0, c = 0;
        grade->getItemPosition(grade->indexOf(edit), &linha, &coluna, &l, &c);
        // With the edit in column 1 and something already in column 2, `extra` lands in column 3.
        // itemAtPosition returns null past the last column, which ends the loop.
        int livre = coluna + 1;
        while (grade->itemAtPosition(linha, livre)) ++livre;
        grade->addWidget(extra, linha, livre);
        return;
    }
    if (auto* caixa = qobject_cast<QBoxLayout*>(lay)) {
        // Already beside something: one more after it.
        caixa->addWidget(extra);
        return;
    }
    if (auto* form = qobject_cast<QFormLayout*>(lay)) {
        int linha = -1;
        QFormLayout::ItemRole papel;
        form->getWidgetPosition(edit, &linha, &papel);
        if (linha < 0) return;
        // The edit must leave the form first: QFormLayout refuses to set a layout in a cell that
        // is still occupied. The row itself stays, with its label, and takes the box that now
        // carries the edit. Stretch 1 gives the edit the spare width.
        form->removeWidget(edit);
        auto* h = new QHBoxLayout;
        h->addWidget(edit, 1);
        h->addWidget(extra);
        form->setLayout(linha, QFormLayout::FieldRole, h);
    }
}

}  // namespace

// Does its wiring once, at creation. It finds the edits by object name ("w_" plus the field name)
// and the data source by type, so APAC, the edits and the data source must exist before this call;
// whatever is made later is not wired.
void TCad_APAC::ligaConsultas(QBoxLayout* botoes, QBoxLayout* folhas)
{
    // The codes are checked as they are set; a code unknown keeps the value before it.
    for (int i = 1; i <= 6; ++i) {
        // A blank code passes, so a procedure can be cleared. "Unknown" is judged by an empty
        // name, so a service stored without a name is refused as well.
        APAC->addField(QStringLiteral("PROCED%1").arg(i))->onValidate = [](db::Field& f) {
            const QString codigo = f.asString().trimmed();
            if (codigo.isEmpty() || !apac::NomeProcedimento(codigo).isEmpty()) return;
            ui::information(QStringLiteral("Procedimento não encontrado"));
            db::abort();
        };
    }
    // Besides refusing an unknown code, this check copies the professional's name into the field
    // MEDICO, so that a code typed by hand and one chosen in the lookup both bring the name along.
    // Text that is not a number is looked up as 0.
    APAC->addField(QStringLiteral("PROFISSIONAL"))->onValidate = [this](db::Field& f) {
        const QString codigo = f.asString().trimmed();
        if (codigo.isEmpty()) return;
        db::Query q;
        NaPrincipal(q);
        q.setSql(QStringLiteral("SELECT A_NOME FROM MEDICOS WHERE A_MEDICOS = :MEDICO"));
        q.setParam(QStringLiteral("MEDICO"), codigo.toInt());
        q.open();
        if (q.isEmpty()) {
            ui::error(QStringLiteral("Profissional não encontrado"));
            db::abort();
        }
        // findField, not fieldByName: the copy is optional and is skipped when the dataset has no
        // such column.
        if (db::Field* nome = APAC->findField(QStringLiteral("MEDICO"))) nome->setValue(q.field(0)->asString().trimmed());
    };

    // Names beside the codes, read again as the APAC changes.
    const auto nomes = [this] {
        // The labels are looked up by name at each run because they are created after this
        // function object. A blank code costs no query; a full APAC costs one per procedure plus
        // one for the diagnosis.
        for (int i = 1; i <= 6; ++i)
            if (auto* l = findChild<QLabel*>(QStringLiteral("NOMEPROCED%1").arg(i)))
                l->setText(apac::NomeProcedimento(apacConsultaTexto(APAC, QStringLiteral("PROCED%1").arg(i))));
        if (auto* l = findChild<QLabel*>(QStringLiteral("NOMECID"))) l->setText(apac::DescricaoCid(apacConsultaTexto(APAC, QStringLiteral("CID"))));
    };
    for (int i = 1; i <= 6; ++i) {
        auto* nome = new QLabel(this);
        nome->setObjectName(QStringLiteral("NOMEPROCED%1").arg(i));
        nome->setMinimumWidth(220);
        auto* b = new QPushButton(QStringLiteral("..."), this);
        // The numbering starts one late: procedure 1 has SB1, procedure 2 SpeedButton1, procedure
        // 6 SpeedButton5. SpeedButton6 to SpeedButton10 are taken further down by the diagnoses
        // and the professional.
        b->setObjectName(i == 1 ? QStringLiteral("SB1") : QStringLiteral("SpeedButton%1").arg(i - 1));
        b->setMaximumWidth(28);
        QWidget* edit = findChild<QWidget*>(QStringLiteral("w_PROCED%1").arg(i));
        // The button goes first, so the row reads edit, button, name.
        apacAoLado(edit, b);
        apacAoLado(edit, nome);
        const QString campo = QStringLiteral("PROCED%1").arg(i);
        connect(b, &QPushButton::clicked, this, [this, campo, i] {
            ui::runGuarded([this, campo, i] {
                TConsultaProc* p = ConsultaProc();
                // The lookup runs before editaApac, so cancelling, or choosing a row without a
                // code, does not put the APAC in edit state.
                if (!p || p->ShowModalParts() != TConsultaProc::Escolheu || p->CodigoAMB().trimmed().isEmpty()) return;
                editaApac();
                // The stored code is the group followed by the procedure code: "02" and "05020046"
                // give "0205020046". NomeProcedimento splits it again after the second character,
                // so the two must stay in step. The assignment also runs the onValidate check
                // above.
                APAC->fieldByName(campo)->setValue(p->Query1GRUPOSUS().trimmed() + p->CodigoAMB().trimmed());
                if (auto* q = findChild<QWidget*>(QStringLiteral("w_QTDE%1").arg(i))) q->setFocus();
            });
        });
    }
    auto* nomeCid = new QLabel(this);
    nomeCid->setObjectName(QStringLiteral("NOMECID"));
    apacAoLado(findChild<QWidget*>(QStringLiteral("w_CID")), nomeCid);
    // Without a data source the names would not follow the record. recordChanged covers moving to
    // another APAC, fieldChanged a code altered in the current one.
    auto* dsApac = findChild<db::DataSource*>();
    if (dsApac) {
        connect(dsApac, &db::DataSource::recordChanged, this, nomes);
        connect(dsApac, &db::DataSource::fieldChanged, this, nomes);
    }

    // CID-10 lookups of the four diagnosis edits.
    for (auto [botao, campo] : {std::pair{"SpeedButton6", "CID"}, std::pair{"SpeedButton8", "CIDSEC"}, std::pair{"SpeedButton7", "CIDOUTRO"},
                                std::pair{"SpeedButton9", "CIDTUMOR"}}) {
        auto* b = new QPushButton(QStringLiteral("..."), this);
        b->setObjectName(QLatin1String(botao));
        b->setMaximumWidth(28);
        apacAoLado(findChild<QWidget*>(QStringLiteral("w_") + QLatin1String(campo)), b);
        // A QString copy made for the lambda: a structured binding cannot be captured before
        // C++20, and the click comes long after this loop has ended.
        const QString nomeCampo = QLatin1String(campo);
        connect(b, &QPushButton::clicked, this, [this, nomeCampo] { ui::runGuarded([this, nomeCampo] { consultaCid(nomeCampo); }); });
    }
    // WidgetShortcut limits F1 to the moments when the CID edit itself has the focus; elsewhere in
    // the window the key keeps its other uses.
    auto* cidF1 = new QShortcut(QKeySequence(Qt::Key_F1), findChild<QWidget*>(QStringLiteral("w_CID")), nullptr, nullptr, Qt::WidgetShortcut);
    connect(cidF1, &QShortcut::activated, this, [this] { ui::runGuarded([this] { consultaCid(QStringLiteral("CID")); }); });
    auto* cidProc = new QPushButton(QStringLiteral("CID10"), this);
    cidProc->setObjectName(QStringLiteral("SB_PesqCidProc"));
    cidProc->setToolTip(QStringLiteral("Buscar Cid por Procedimento"));
    // Placed last beside the CID edit, after the name label and the "..." button, so the row reads
    // edit, name, "...", CID10.
    apacAoLado(findChild<QWidget*>(QStringLiteral("w_CID")), cidProc);
    connect(cidProc, &QPushButton::clicked, this, [this] {
        ui::runGuarded([this] {
            TConsulta* c = Consulta();
            if (!c) return;
            // The search wants the procedure code without its group: "0205020046" becomes
            // "05020046". Without a first procedure the text is empty.
            c->CodigoAMB = apacConsultaTexto(APAC, QStringLiteral("PROCED1")).mid(2, 8);
            if (c->ShowCid10Proc() != TConsulta::Escolheu) return;
            editaApac();
            APAC->fieldByName(QStringLiteral("CID"))->setValue(c->texto(QStringLiteral("CID10Proc")));
        });
    });
    auto* profissional = new QPushButton(QStringLiteral("..."), this);
    profissional->setObjectName(QStringLiteral("SpeedButton10"));
    profissional->setToolTip(QStringLiteral("Busca Profissional"));
    profissional->setMaximumWidth(28);
    apacAoLado(findChild<QWidget*>(QStringLiteral("w_PROFISSIONAL")), profissional);
    connect(profissional, &QPushButton::clicked, this, [this] {
        ui::runGuarded([this] {
            // A cancelled lookup leaves the APAC as it was, browsing or not.
            TConsulta* c = Consulta();
            if (!c || c->ShowMedicos() != TConsulta::Escolheu) return;
            editaApac();
            APAC->fieldByName(QStringLiteral("PROFISSIONAL"))->setValue(c->A_Medicos());
        });
    });

    // The sheets of the current APAC, each made once and kept with the window.
    const auto folha = [this, folhas](const QString& nome, const QString& texto, auto* tipo) {
        using Ficha = std::remove_pointer_t<decltype(tipo)>;
        auto* b = new QPushButton(texto, this);
        b->setObjectName(nome);
        folhas->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this] {
            ui::runGuarded([this] {
                // The sheet prints the stored APAC: one being typed is saved first.
                if (APAC->active() && (APAC->state() == db::State::Insert || APAC->state() == db::State::Edit)) {
                    ui::information(QStringLiteral("Grave a APAC antes de imprimir a folha."));
                    return;
                }
                if (!APAC->active() || APAC->isEmpty()) {
                    ui::information(QStringLiteral("Não há APAC gravada para imprimir."));
                    return;
                }
                // The search is by type among the window's direct children, with no name asked, so
                // each button finds its own kind of sheet again. The sheets have the window as
                // parent and go with it.
                auto* ficha = findChild<Ficha*>(QString(), Qt::FindDirectChildrenOnly);
                if (!ficha) ficha = new Ficha(this);
                // Must come before Documento(), which reopens the sheet's query with this value.
                ficha->APAC->setParam(QStringLiteral("INDICE"), APAC->fieldByName(QStringLiteral("INDICE"))->asInteger());
                // Resolved at compile time, because the other sheet types need not have
                // W_DATASOLICITACAO. The text is set again at each print, blank when there is no
                // date, since the sheet object is reused and would otherwise keep the date of the
                // APAC printed before.
                if constexpr (std::is_same_v<Ficha, TFicha_AtendAPAC1>) {
                    const QDate dia = APAC->fieldByName(QStringLiteral("DATA"))->asDate();
                    ficha->W_DATASOLICITACAO = dia.isValid() ? dia.toString(QStringLiteral("dd/MM/yyyy")) : QString();
                }
                const report::Document doc = ficha->Documento();
                // Tested at the click and not at creation, so mostraFicha may be set after the
                // window was built.
                if (mostraFicha)
                    mostraFicha(doc);
                else
                    report::preview(doc, this);
            });
        });
    };
    // The null pointer carries only the sheet's type into the generic lambda; it is never
    // dereferenced.
    folha(QStringLiteral("Imprimir"), QStringLiteral("Imprimir folha APAC - Frente"), static_cast<TFicha_AtendAPAC1*>(nullptr));
    folha(QStringLiteral("Imprimir1"), QStringLiteral("Imprimir folha APAC - Verso"), static_cast<TFicha_AtendAPAC2*>(nullptr));
    folha(QStringLiteral("BitBtn1"), QStringLiteral("Laudo médico pra emissão de APAC"), static_cast<TFicha_AtendAPAC3*>(nullptr));
    folha(QStringLiteral("BitBtn2"), QStringLiteral("Conduta Terapeutica Glaucoma"), static_cast<TFicha_AtendAPAC4*>(nullptr));

    // Jump by number.
    auto* codigo = new QPushButton(QStringLiteral("Busca pelo Codigo   F6"), this);
    codigo->setObjectName(QStringLiteral("BotaoCodigo"));
    // Position 4 puts the button after the first four items of the row, so it depends on what the
    // caller has already added there.
    botoes->insertWidget(4, codigo);
    connect(codigo, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { BotaoCodigoClick(); }); });
    connect(new QShortcut(QKeySequence(Qt::Key_F6), this), &QShortcut::activated, this, [this] { ui::runGuarded([this] { BotaoCodigoClick(); }); });
}

// The child objects are destroyed by the base class destructors, after this class's own part is
// gone. A signal sent then would run the name refresh on a window half destroyed and on a dataset
// that may no longer exist.
TCad_APAC::~TCad_APAC()
{
    // The datasets go after the controls: they must not report to them.
    for (db::DataSource* d : findChildren<db::DataSource*>()) d->disconnect(this);
}

// Called just before a lookup writes its result. An insert or edit under way is left as it is, a
// closed dataset is not touched, and an empty one gets a new record, as there is no row to edit.
void TCad_APAC::editaApac()
{
    if (APAC->active() && APAC->state() == db::State::Browse) {
        if (APAC->isEmpty()) APAC->append();
        else APAC->edit();
    }
}

// Shared by the four diagnosis buttons and F1. The user is handed over before the lookup opens.
// Only the main diagnosis moves the focus on, to the secondary one.
void TCad_APAC::consultaCid(const QString& campo)
{
    TConsultaCID* c = ConsultaCID();
    if (!c) return;
    c->usuario = Sessao().UsuarioEmUso;
    if (c->ShowCid10() != TConsultaCID::Escolheu || c->CID10().trimmed().isEmpty()) return;
    editaApac();
    APAC->fieldByName(campo)->setValue(c->CID10().trimmed());
    if (campo == QLatin1String("CID"))
        if (auto* sec = findChild<QWidget*>(QStringLiteral("w_CIDSEC"))) sec->setFocus();
}

void TCad_APAC::BotaoCodigoClick()
{
    // Only while browsing: the close further down would otherwise come in the middle of an insert
    // or edit.
    if (APAC->state() != db::State::Browse) return;
    const std::optional<QString> resposta = ui::inputBox(QStringLiteral("Ir Para"), QStringLiteral("Codigo..."));
    if (!resposta || resposta->trimmed().isEmpty()) return;
    bool ok = false;
    // "12a", or a number too large for an int, gives the error message; blank, 0 and negative
    // input end without one.
    const int numero = resposta->trimmed().toInt(&ok);
    if (!ok) {
        ui::error(QStringLiteral("'%1' não é um número válido").arg(resposta->trimmed()));
        return;
    }
    if (numero <= 0) return;
    // That APAC whatever its attendance; the next opening restores the attendance's list.
    APAC->close();
    // Replaces one line of the dataset's statement by its index, so that line must be the WHERE
    // clause and the table must have the alias A. Adding or removing lines before it in the
    // statement means changing this index as well.
    APAC->setSqlLine(4, QStringLiteral("WHERE A.INDICE = :INDICE"));
    APAC->setParam(QStringLiteral("INDICE"), numero);
    APAC->open();
    // A number not found leaves the window open on an empty set; the first page and the state are
    // refreshed in both cases.
    if (APAC->isEmpty()) ui::warning(QStringLiteral("Relatório de APAC não encontrado!"));
    PageControl1->setCurrentIndex(0);
    estado->update();
}
