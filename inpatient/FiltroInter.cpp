/*
 * Turns the choices of a filter dialog into a listasadm::Selecao, has listasadm::documento build
 * the list from it and passes the result to saida, which previews or prints it. The text of
 * w_Horizontal is the mode: it decides which groups are visible and travels along in the
 * selection, so it has to be written before the dialog is shown. The constructor loads the combos
 * and sets the starting values once, while each show only recomputes visibility and leaves the
 * choices as they were. Some lists are matched by position, such as the attendance types with
 * m_tipos and the radio buttons with their group ids, so their order matters.
 */
#include "inpatient/FiltroInter.h"

#include <QtCore/QDate>
#include <QtCore/QVariant>
#include <QtGui/QKeyEvent>
#include <QtGui/QShowEvent>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <algorithm>

#include "clinical_documents/ReceitaComum.h"
#include "core/Datas.h"
#include "data/Parametros.h"
#include "data/U_SGBD.h"
#include "inpatient/FaixaConvenios.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/report/Document.h"
#include "platform/report/Preview.h"
#include "platform/report/Render.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "ui_FiltroInter.h"

namespace {

// Starting value of saida. A failed print ends in a warning with the reason, and the preview is
// modal, so the call returns only when the user closes it.
void fiSaidaPadrao(const report::Document& doc, bool imprimir)
{
    if (imprimir) {
        QString erro;
        if (!report::print(doc, report::PrintOptions{}, &erro)) ui::warning(QStringLiteral("Não foi possível imprimir: ") + erro);
        return;
    }
    report::PreviewDialog previa(doc);
    previa.exec();
}

// Fills one or two combos from a single run of the query, which keeps the two ends of a range
// identical in content and order. The second combo may be null. The text is for the user; the code
// goes into the item data, which selecao() and the handlers read back.
void fiCarrega(QComboBox* c1, QComboBox* c2, const QString& sql, const char* chave, const char* nome)
{
    TSGBD* s = SGBD();
    db::Query q(s ? s->Fatura : nullptr, s ? s->TransFatura : nullptr);
    q.setSql(sql);
    q.open();
    for (QComboBox* c : {c1, c2})
        if (c) c->clear();
    for (; !q.eof(); q.next()) {
        const QVariant codigo = q.fieldByName(QLatin1String(chave))->value();
        // A row with code 12 and name ABC shows as "ABC (12)".
        const QString texto = receita::campo(&q, nome) + QStringLiteral(" (%1)").arg(codigo.toString());
        for (QComboBox* c : {c1, c2})
            if (c) c->addItem(texto, codigo);
    }
}

}  // namespace

// Order matters here: the widget pointers come first because everything after uses them, the lists
// are filled before the click handlers run by hand, and the signals are connected last so that the
// filling does not trigger them.
TFiltroInter::TFiltroInter(QWidget* parent) : QDialog(parent), m_ui(std::make_unique<Ui::TFiltroInter>())
{
    m_ui->setupUi(this);
    w_Horizontal = m_ui->w_Horizontal;
    // The label is only a carrier for the mode text and is kept out of the user's sight.
    w_Horizontal->hide();
    w_Intervalo = m_ui->w_Intervalo;
    w_Data1 = m_ui->w_Data1;
    w_Data2 = m_ui->w_Data2;
    w_Hora1 = m_ui->w_Hora1;
    w_Hora2 = m_ui->w_Hora2;
    w_TodosConvenios = m_ui->w_TodosConvenios;
    edConvenio1 = m_ui->edConvenio1;
    edConvenio2 = m_ui->edConvenio2;
    w_Convenio1 = m_ui->w_Convenio1;
    w_Convenio2 = m_ui->w_Convenio2;
    TodasAlas = m_ui->TodasAlas;
    w_alas1 = m_ui->w_alas1;
    w_alas2 = m_ui->w_alas2;
    CheckBox1 = m_ui->CheckBox1;
    CheckBox2 = m_ui->CheckBox2;
    CheckBox3 = m_ui->CheckBox3;
    CheckBox4 = m_ui->CheckBox4;
    CheckBox5 = m_ui->CheckBox5;
    CheckBox6 = m_ui->CheckBox6;
    CheckBox7 = m_ui->CheckBox7;
    DBLookupComboBox1 = m_ui->DBLookupComboBox1;
    DBLookupComboBox2 = m_ui->DBLookupComboBox2;
    cbMotivoAltaTiss = m_ui->cbMotivoAltaTiss;
    cbMotivoAltaTissTrat = m_ui->cbMotivoAltaTissTrat;
    clbTipo = m_ui->clbTipo;
    cbTipoInternacao = m_ui->cbTipoInternacao;
    cbPermanencia = m_ui->cbPermanencia;
    w_permanencia1 = m_ui->w_permanencia1;
    w_permanencia2 = m_ui->w_permanencia2;
    cbFaixa = m_ui->cbFaixa;
    w_idade1 = m_ui->w_idade1;
    w_idade2 = m_ui->w_idade2;
    ComboBox2 = m_ui->ComboBox2;
    cbPorAla = m_ui->cbPorAla;
    ComboBox3 = m_ui->ComboBox3;
    w_TipoRel = grupoRadios(m_ui->w_TipoRel);
    w_TipoAlta = grupoRadios(m_ui->w_TipoAlta);
    w_ModAltas = grupoRadios(m_ui->w_ModAltas);
    w_Selecao = grupoRadios(m_ui->w_Selecao);
    w_Origem = grupoRadios(m_ui->w_Origem);
    saida = fiSaidaPadrao;
    // The groups of one mode or another start hidden; FormActivate shows those of its mode.
    for (QWidget* w : {static_cast<QWidget*>(m_ui->w_Alas), static_cast<QWidget*>(m_ui->w_Selecao),
                       static_cast<QWidget*>(m_ui->w_Origem), static_cast<QWidget*>(m_ui->w_TipoAlta),
                       static_cast<QWidget*>(m_ui->GroupBox1), static_cast<QWidget*>(m_ui->Sexo),
                       static_cast<QWidget*>(m_ui->w_faixa), static_cast<QWidget*>(m_ui->w_TipoAtend),
                       static_cast<QWidget*>(CheckBox4), static_cast<QWidget*>(cbPorAla), static_cast<QWidget*>(CheckBox6)})
        w->hide();

    // FormCreate
    const QDate hoje = QDate::currentDate();
    // The period starts as the current month up to today: created on 17 March, it runs from 1 to
    // 17 March. It is not reset when the dialog is shown again.
    w_Data1->setDate(QDate(hoje.year(), hoje.month(), 1));
    w_Data2->setDate(hoje);
    ComboBox2->setCurrentText(QStringLiteral("A"));
    ComboBox3->setCurrentIndex(0);
    // Has to come before w_TodosConveniosClick() below, which works on the insurer combos filled
    // here.
    carregaListas();
    if (LeParametro(QStringLiteral("pediatriaparaneonatal")) == QLatin1String("S")) {
        cbTipoInternacao->addItems({QStringLiteral("Todos"), QStringLiteral("NeoNatal"), QStringLiteral("Clinico"),
                                    QStringLiteral("Cirurgico"), QStringLiteral("Obstetrico"), QStringLiteral("Pediátrico")});
        // The offset makes both variants of the list give the same codes: here "Clinico" is index
        // 2 and 2 + 4 = 6, while in the shorter list it is index 1 and 1 + 5 = 6. Adding or moving
        // an entry in either list means checking this sum again.
        m_deslocamento = 4;
    } else {
        cbTipoInternacao->addItems({QStringLiteral("Todos"), QStringLiteral("Clinico"), QStringLiteral("Cirurgico"),
                                    QStringLiteral("Obstetrico"), QStringLiteral("Pediátrico")});
        m_deslocamento = 5;
    }
    cbTipoInternacao->setCurrentIndex(0);
    // "Totais por Convenio/Alas" stays ticked; only "OrigemPAI" shows it.
    CheckBox5->hide();
    if (LeParametro(QStringLiteral("OrigemPAI")) == QLatin1String("S")) {
        // Id 3 is the fourth radio of the box, as numbered by grupoRadios(). The pointer is used
        // unchecked, so the form must keep at least four radios there.
        w_Origem->button(3)->setText(QStringLiteral("PAI"));
        CheckBox5->show();
    }
    if (LeParametro(QStringLiteral("OrigemGinec/Obstetricia")) == QLatin1String("S"))
        w_Origem->button(1)->setText(QStringLiteral("1-Ginec/Obst"));
    // Called by hand because clicked is emitted for user clicks and not for states set in code;
    // without it the enabled state would not match the ticks the form starts with.
    w_TodosConveniosClick();
    TodasAlasClick();
    DBLookupComboBox1->setEnabled(false);

    // Both output buttons share one method; the tag tells preview (0) from printer (1).
    connect(m_ui->BitBtn1, &QPushButton::clicked, this, ui::guarded([this] { BitBtn1Click(0); }));
    connect(m_ui->BitBtn2, &QPushButton::clicked, this, ui::guarded([this] { BitBtn1Click(1); }));
    connect(m_ui->BitBtn3, &QPushButton::clicked, this, &QDialog::reject);
    // activated fires on a choice by the user and not on setCurrentIndex(), so index changes made
    // in code leave the dates alone.
    connect(w_Intervalo, &QComboBox::activated, this, [this] { w_IntervaloChange(); });
    connect(w_TodosConvenios, &QCheckBox::clicked, this, [this] { w_TodosConveniosClick(); });
    edConvenio1->installEventFilter(this);
    edConvenio2->installEventFilter(this);
    connect(edConvenio1, &QLineEdit::editingFinished, this, [this] { edConvenioExit(1); });
    connect(edConvenio2, &QLineEdit::editingFinished, this, [this] { edConvenioExit(2); });
    // Copies the chosen insurer's code into its edit. setText() does not emit editingFinished, so
    // this does not loop back into edConvenioExit().
    connect(w_Convenio1, &QComboBox::activated, this, [this] { edConvenio1->setText(w_Convenio1->currentData().toString()); });
    connect(w_Convenio2, &QComboBox::activated, this, [this] { edConvenio2->setText(w_Convenio2->currentData().toString()); });
    connect(TodasAlas, &QCheckBox::clicked, this, [this] { TodasAlasClick(); });
    // toggled, unlike clicked, also reacts to changes made in code, which keeps the combo in step
    // with the tick however it changes.
    connect(CheckBox7, &QCheckBox::toggled, this, [this](bool todas) { DBLookupComboBox1->setEnabled(!todas); });
    connect(cbFaixa, &QCheckBox::toggled, this, [this](bool on) {
        w_idade1->setEnabled(on);
        w_idade2->setEnabled(on);
    });
    connect(cbPermanencia, &QCheckBox::toggled, this, [this](bool on) {
        w_permanencia1->setEnabled(on);
        w_permanencia2->setEnabled(on);
    });
    // Matches the two toggled handlers above: the range fields open up once their check box is
    // ticked.
    for (QLineEdit* e : {w_idade1, w_idade2, w_permanencia1, w_permanencia2}) e->setEnabled(false);
    connect(cbPorAla, &QCheckBox::clicked, this, [this] { cbPorAlaClick(); });
    connect(w_ModAltas, &QButtonGroup::idClicked, this, [this] { w_ModAltasClick(); });
    // Sets the first visibility of ComboBox3 and CheckBox6; FormActivate() may still hide
    // CheckBox6 for the mode in use.
    w_ModAltasClick();
}

// Defined here and not in the header because the unique_ptr needs the complete Ui type to delete
// it, and the header only declares that type.
TFiltroInter::~TFiltroInter() = default;

// Numbers the radios 0, 1, 2... in the order findChildren returns them. selecao() passes these ids
// on as plain numbers, so reordering the radios in the form changes what a choice means to the
// lists. The group belongs to the box and is deleted with it.
QButtonGroup* TFiltroInter::grupoRadios(QGroupBox* caixa)
{
    auto* g = new QButtonGroup(caixa);
    int i = 0;
    for (QRadioButton* r : caixa->findChildren<QRadioButton*>()) g->addButton(r, i++);
    return g;
}

void TFiltroInter::carregaListas()
{
    TSGBD* s = SGBD();
    db::Query q(s ? s->Fatura : nullptr, s ? s->TransFatura : nullptr);
    // Attendance types: from the third on ticked.
    q.setSql(QStringLiteral("SELECT TIPO, DESCRICAO FROM TIPO ORDER BY TIPO ASC"));
    q.open();
    clbTipo->clear();
    m_tipos.clear();
    for (; !q.eof(); q.next()) {
        auto* item = new QListWidgetItem(receita::campo(&q, "DESCRICAO"), clbTipo);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // The size is read before the append below, so it equals the row's index: rows 0 and 1
        // start unticked, row 2 and later ticked.
        item->setCheckState(m_tipos.size() >= 2 ? Qt::Checked : Qt::Unchecked);
        // Kept parallel to clbTipo: position i of one belongs to position i of the other. Sorting
        // or changing the list widget alone would pair ticks with the wrong codes.
        m_tipos << receita::campoInteiro(&q, "TIPO");
    }
    q.close();
    fiCarrega(w_Convenio1, w_Convenio2, QStringLiteral("SELECT CONVENIO, A_NOME FROM CONVENIO ORDER BY CONVENIO"), "CONVENIO",
              "A_NOME");
    fiCarrega(w_alas1, w_alas2, QStringLiteral("SELECT A_ALA, A_NOME FROM ALAS ORDER BY A_ALA"), "A_ALA", "A_NOME");
    // The ward range starts as first to last, covering the whole list. With no wards both indexes
    // become -1.
    w_alas1->setCurrentIndex(w_alas1->count() > 0 ? 0 : -1);
    w_alas2->setCurrentIndex(w_alas2->count() - 1);
    fiCarrega(DBLookupComboBox1, nullptr, QStringLiteral("SELECT CODESP, NOME FROM ESPECIALIDADE ORDER BY NOME ASC"), "CODESP",
              "NOME");
    // A non-editable combo selects its first item when it is filled from empty; -1 undoes that, so
    // that no specialty counts as chosen until the user picks one.
    DBLookupComboBox1->setCurrentIndex(-1);
    fiCarrega(DBLookupComboBox2, nullptr, QStringLiteral("SELECT CODIGO, DESCRICAO FROM TISS114 ORDER BY CODIGO"), "CODIGO",
              "DESCRICAO");
    DBLookupComboBox2->setCurrentIndex(-1);
}

// The layout is recomputed at each show because the dialog is reused and an opener may have
// written another mode in between.
void TFiltroInter::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    FormActivate();
}

// Starts from a common base, then lets the mode switch groups on and off. It touches visibility
// and the caption of cbPorAla, not the values, so a hidden control still holds its choice.
void TFiltroInter::FormActivate()
{
    const QString modo = w_Horizontal->text().trimmed();
    cbPorAla->setText(QStringLiteral("Admissões Por Alas"));
    m_ui->w_TipoRel->show();
    m_ui->w_ModAltas->show();
    // Clears what an earlier mode may have left visible. A mode text that matches no branch below
    // stays with this base.
    for (QWidget* w : {static_cast<QWidget*>(m_ui->w_Alas), static_cast<QWidget*>(m_ui->w_Selecao),
                       static_cast<QWidget*>(m_ui->w_Origem), static_cast<QWidget*>(m_ui->w_TipoAlta),
                       static_cast<QWidget*>(m_ui->GroupBox1), static_cast<QWidget*>(m_ui->Sexo),
                       static_cast<QWidget*>(m_ui->w_faixa), static_cast<QWidget*>(m_ui->w_TipoAtend)})
        w->hide();
    auto mostra = [](std::initializer_list<QWidget*> ws, bool v) {
        for (QWidget* w : ws) w->setVisible(v);
    };
    if (modo == QLatin1String("1")) {
        mostra({m_ui->w_Alas, m_ui->w_faixa, m_ui->GroupBox1, m_ui->Sexo, m_ui->w_Datas, m_ui->w_Tipo, m_ui->w_TipoRel, CheckBox4,
                m_ui->w_Origem, cbPorAla, m_ui->w_TipoAtend},
               true);
        mostra({m_ui->w_ModAltas, CheckBox6}, false);
    } else if (modo == QLatin1String("2")) {
        // For discharges the ward range is of use only when the list goes by ward; for admissions
        // it stays visible either way.
        m_ui->w_Alas->setVisible(cbPorAla->isChecked());
        cbPorAla->setText(QStringLiteral("Altas Por Alas"));
        mostra({cbPorAla, m_ui->w_faixa, m_ui->GroupBox1, m_ui->Sexo, m_ui->w_TipoAlta, m_ui->w_Datas, m_ui->w_Tipo,
                m_ui->w_ModAltas, m_ui->w_TipoAtend},
               true);
        mostra({m_ui->w_TipoRel, CheckBox4}, false);
    } else if (modo == QLatin1String("5")) {
        mostra({m_ui->w_Selecao, m_ui->w_Alas, m_ui->w_Datas, CheckBox4, m_ui->w_TipoAtend}, true);
        mostra({m_ui->w_Tipo, m_ui->w_TipoRel, m_ui->w_ModAltas, cbPorAla, CheckBox6}, false);
    } else if (modo == QLatin1String("10")) {
        mostra({m_ui->w_Datas, m_ui->w_TipoAtend}, true);
        mostra({m_ui->w_Tipo, m_ui->w_TipoRel, m_ui->w_ModAltas, CheckBox4, cbPorAla, CheckBox6}, false);
    } else if (modo == QLatin1String("11")) {
        mostra({m_ui->w_faixa, m_ui->GroupBox1, m_ui->Sexo, m_ui->w_Datas, m_ui->w_Tipo, CheckBox4, m_ui->w_TipoAtend}, true);
        mostra({m_ui->w_TipoRel, m_ui->w_ModAltas, cbPorAla, CheckBox6}, false);
    }
    // Has to come last: it overrides the visibility just set. In mode "2" with cbPorAla ticked,
    // for example, w_ModAltas was shown above and is hidden again here.
    if (modo == QLatin1String("1") || modo == QLatin1String("2")) cbPorAlaClick();
}

// QDialog would answer Enter by clicking its default button; handling the key here first keeps a
// half-filled form from starting a list.
void TFiltroInter::keyPressEvent(QKeyEvent* e)
{
    // Enter moves to the next control.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(e);
}

// Installed on the two insurer code edits. Returning true consumes the key, so the edit does not
// see it.
bool TFiltroInter::eventFilter(QObject* alvo, QEvent* e)
{
    // F1 in an insurer code opens the insurer lookup.
    if (faixaconvenio::teclaF1(alvo, e, edConvenio1, w_Convenio1, edConvenio2, w_Convenio2)) return true;
    return QDialog::eventFilter(alvo, e);
}

// Overwrites both dates with the limits of the chosen period; the user can still change them
// afterwards.
void TFiltroInter::w_IntervaloChange()
{
    const int i = w_Intervalo->currentIndex();
    w_Data1->setDate(core::DataInicialPeriodo(i));
    w_Data2->setDate(core::DataFinalPeriodo(i));
}

void TFiltroInter::w_TodosConveniosClick()
{
    const bool todos = w_TodosConvenios->isChecked();
    for (QWidget* w : {static_cast<QWidget*>(w_Convenio1), static_cast<QWidget*>(w_Convenio2),
                       static_cast<QWidget*>(edConvenio1), static_cast<QWidget*>(edConvenio2)})
        w->setEnabled(!todos);
    if (todos) faixaconvenio::todos(w_Convenio1, w_Convenio2, edConvenio1, edConvenio2);
}

// 1 stands for the start of the range; any other value is taken as its end.
void TFiltroInter::edConvenioExit(int qual)
{
    faixaconvenio::codigoDigitado(qual == 1 ? edConvenio1 : edConvenio2, qual == 1 ? w_Convenio1 : w_Convenio2);
}

// Only locks the combos. selecao() still reports both ward codes and sends todasAlas beside them.
void TFiltroInter::TodasAlasClick()
{
    w_alas1->setEnabled(!TodasAlas->isChecked());
    w_alas2->setEnabled(!TodasAlas->isChecked());
}

// Listing by ward replaces the report type of admissions and the variant of discharges, so either
// group gives way when cbPorAla is ticked. In the other modes both stay hidden.
void TFiltroInter::cbPorAlaClick()
{
    const bool porAla = cbPorAla->isChecked();
    m_ui->w_Alas->setVisible(porAla || w_Horizontal->text().trimmed() == QLatin1String("1"));
    const QString modo = w_Horizontal->text().trimmed();
    m_ui->w_TipoRel->setVisible(!porAla && modo == QLatin1String("1"));
    m_ui->w_ModAltas->setVisible(!porAla && modo == QLatin1String("2"));
}

// Works on the radio's position: the second one (1) shows the extra date combo and CheckBox6, the
// third (2) only CheckBox6, and the first or none hides both.
void TFiltroInter::w_ModAltasClick()
{
    const int m = w_ModAltas->checkedId();
    ComboBox3->setVisible(m == 1);
    CheckBox6->setVisible(m == 1 || m == 2);
}

// A plain snapshot of the controls, with hours, ages and stays passed as typed. Controls the mode
// hides are read as well, which is why the mode is part of the selection.
listasadm::Selecao TFiltroInter::selecao() const
{
    listasadm::Selecao s;
    s.modo = w_Horizontal->text().trimmed();
    s.data1 = w_Data1->date();
    s.data2 = w_Data2->date();
    s.hora1 = w_Hora1->text();
    s.hora2 = w_Hora2->text();
    s.todosConvenios = w_TodosConvenios->isChecked();
    s.convenio1 = edConvenio1->text();
    s.convenio2 = edConvenio2->text();
    s.nomeConvenio1 = w_Convenio1->currentText();
    s.nomeConvenio2 = w_Convenio2->currentText();
    s.todasAlas = TodasAlas->isChecked();
    // With no ward selected currentData() is invalid and the code becomes 0.
    s.ala1 = w_alas1->currentData().toInt();
    s.ala2 = w_alas2->currentData().toInt();
    for (int i = 0; i < clbTipo->count() && i < m_tipos.size(); ++i)
        if (clbTipo->item(i)->checkState() == Qt::Checked) s.tipos << m_tipos.at(i);
    const int ti = cbTipoInternacao->currentIndex();
    s.tipoInternacao = ti > 0 ? QString::number(ti + m_deslocamento) : QString();
    s.uti = CheckBox1->isChecked();
    s.apartamento = CheckBox2->isChecked();
    s.enfermaria = CheckBox3->isChecked();
    // checkedId() is -1 when no radio is marked; max() turns that into 0, the same as choosing the
    // first option. The other groups below follow the same rule.
    s.origem = std::max(0, w_Origem->checkedId());
    s.tipoAlta = std::max(0, w_TipoAlta->checkedId());
    s.motivoTissCps = cbMotivoAltaTiss->isChecked();
    s.motivoTissTrat = cbMotivoAltaTissTrat->isChecked();
    s.motivoTiss = DBLookupComboBox2->currentIndex() >= 0 ? DBLookupComboBox2->currentData().toString() : QString();
    s.todasEspecialidades = CheckBox7->isChecked();
    if (DBLookupComboBox1->currentIndex() >= 0) {
        s.especialidade = DBLookupComboBox1->currentData().toString();
        s.nomeEspecialidade = DBLookupComboBox1->currentText();
    }
    s.permanencia = cbPermanencia->isChecked();
    s.permanencia1 = w_permanencia1->text();
    s.permanencia2 = w_permanencia2->text();
    s.faixa = cbFaixa->isChecked();
    s.idade1 = w_idade1->text();
    s.idade2 = w_idade2->text();
    s.sexo = ComboBox2->currentText();
    s.porAla = cbPorAla->isChecked();
    s.tipoRel = std::max(0, w_TipoRel->checkedId());
    s.modAltas = std::max(0, w_ModAltas->checkedId());
    s.selecao = std::max(0, w_Selecao->checkedId());
    s.resumo = CheckBox4->isChecked();
    s.totais = CheckBox5->isChecked();
    const int extra = ComboBox3->currentIndex();
    // Second entry gives "E", third gives "F"; the first, or no selection, asks for no extra date.
    s.dataExtra = extra == 1 ? QStringLiteral("E") : extra == 2 ? QStringLiteral("F") : QString();
    s.soVencidas = CheckBox6->isChecked();
    return s;
}

void TFiltroInter::BitBtn1Click(int tag)
{
    QPushButton* botao = tag == 1 ? m_ui->BitBtn2 : m_ui->BitBtn1;
    botao->setEnabled(false);
    // Enables the button again on every way out: the early return for an empty list, the normal
    // end and an exception. Until then a second click cannot start another run.
    struct Reabilita {
        QPushButton* b;
        ~Reabilita() { b->setEnabled(true); }
    } reabilita{botao};
    const report::Document doc = listasadm::documento(selecao());
    // The lists only read: what the run left open is released.
    if (TSGBD* s = SGBD(); s && s->TransFatura) s->TransFatura->commitRetaining();
    // A list without pages ends quietly, with no empty preview and nothing sent to the printer.
    if (doc.pages.empty()) return;
    // Called last, once the document is complete and the transaction has been released, so a
    // preview left open does not hold it up.
    if (saida) saida(doc, tag != 0);
}
