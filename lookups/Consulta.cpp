#include "lookups/Consulta.h"

#include <QtCore/QHash>
#include <QtCore/QPointer>
#include <QtCore/QRegularExpression>
#include <QtCore/QSignalBlocker>
#include <QtCore/QTimer>
#include <QtGui/QKeyEvent>
#include <QtGui/QPalette>
#include <QtGui/QValidator>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionViewItem>
#include <exception>

#include "data/Arquivos.h"
#include "data/DadosAtendimento.h"
#include "data/DadosConta.h"
#include "data/DadosPacientes.h"
#include "data/DadosTabelas.h"
#include "data/U_SGBD.h"
#include "lookups/TiposConsulta.h"
#include "platform/db/Like.h"
#include "platform/ui/UpperCaseValidator.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Colors.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "ui_Consulta.h"

using consulta::Tipo;

namespace {

QPointer<TConsulta> consultaInstancia;

// Search timer: 75 ms ticks; the search runs when more than 10 ticks have
// passed since the last change of the text (about 0.8 s).
constexpr int kConsultaIntervalo = 75;
constexpr int kConsultaTiques = 10;

// The background of the search field (a light yellow).
const QColor kConsultaCorBusca = ui::editFieldColor();

QString consultaSemBrancosAoFim(const QString& s)
{
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1).isSpace()) --n;
    return s.left(n);
}

db::Query* consultaDataSetCompartilhado(consulta::Lista lista)
{
    TDados* d = Dados();
    if (!d) return nullptr;
    return lista == consulta::Lista::TabSus ? static_cast<db::Query*>(DadosTabelas()->TabSus) : nullptr;
}

QVariant consultaCampoAtual(db::Query* q, const char* campo)
{
    if (!q || !q->active() || q->isEmpty()) return {};
    db::Field* f = q->findField(QString::fromLatin1(campo));
    return f ? f->value() : QVariant();
}

}  // namespace

TConsulta::TConsulta(QWidget* parent) : QDialog(parent), m_ui(std::make_unique<Ui::TConsulta>())
{
    m_ui->setupUi(this);
    // The form's class name is TConsulta; the module's object keeps its name.
    setObjectName(QStringLiteral("Consulta"));

    PanelTopo = m_ui->PanelTopo;
    Label1 = m_ui->Label1;
    w_Busca = m_ui->w_Busca;
    w_BuscaParcial = m_ui->w_BuscaParcial;
    CheckBox1 = m_ui->CheckBox1;
    Label7 = m_ui->Label7;
    DBGrid1 = m_ui->DBGrid1;
    BitBtn1 = m_ui->BitBtn1;
    BitBtn2 = m_ui->BitBtn2;
    btnIncluir = m_ui->btnIncluir;
    Label3 = m_ui->Label3;
    Label6 = m_ui->Label6;
    pnKit = m_ui->pnKit;
    edKit = m_ui->edKit;
    pnLanca = m_ui->pnLanca;
    meLanca = m_ui->meLanca;
    edMedico = m_ui->edMedico;
    Label5 = m_ui->Label5;
    cbIrParaTela = m_ui->cbIrParaTela;
    Label7->setVisible(false);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(kConsultaIntervalo);
    Query1 = new db::Query(this);
    Query1->setObjectName(QStringLiteral("Query1"));
    Query2 = new db::Query(this);
    Query2->setObjectName(QStringLiteral("Query2"));
    DataSource = new db::DataSource(this);
    DataSource->setObjectName(QStringLiteral("DataSource"));
    DataSource->autoEdit = false;
    DBGrid1->setDataSource(DataSource);

    QPalette pb = w_Busca->palette();
    pb.setColor(QPalette::Base, kConsultaCorBusca);
    w_Busca->setPalette(pb);
    if (TDados* d = Dados()) {
        if (d->CorTitulo.isValid()) {
            QPalette pt = PanelTopo->palette();
            pt.setColor(QPalette::Window, d->CorTitulo);
            PanelTopo->setPalette(pt);
            for (QLabel* l : {Label1, Label7, m_ui->Label8}) {
                QPalette pl = l->palette();
                pl.setColor(QPalette::WindowText, Qt::white);
                l->setPalette(pl);
            }
        }
        if (d->CorDBGridTit.isValid()) DBGrid1->setTitleColor(d->CorDBGridTit);
        if (d->CorDBGrid.isValid()) DBGrid1->setOddRowColor(d->CorDBGrid);
    }

    connect(Timer1, &QTimer::timeout, this, ui::guarded([this] { tique(); }));
    connect(w_Busca, &QLineEdit::textChanged, this, [this] { textoMudou(); });
    connect(BitBtn1, &QPushButton::clicked, this, ui::guarded([this] { confirma(); }));
    connect(BitBtn2, &QPushButton::clicked, this, [this] { done(Abandonou); });
    connect(btnIncluir, &QPushButton::clicked, this, [this] {
        Incluir = true;
        Arquivos::RetornoRegistroPaciente = QStringLiteral("Cad_CPSIncluir");
        done(IncluirNovo);
    });
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, ui::guarded([this] { escolhe(); }));
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int coluna) { ui::runGuarded([&] { ordena(coluna); }); });
    w_Busca->installEventFilter(this);

    // A kit that holds an inactive material is drawn in red.
    auto kitsInativos = std::make_shared<QHash<int, bool>>();
    connect(DataSource, &db::DataSource::stateChanged, this, [kitsInativos] { kitsInativos->clear(); });
    DBGrid1->onDrawColumnCell = [this, kitsInativos](QPainter* p, const QStyleOptionViewItem& opt, int linha,
                                                     db::Field*) {
        if (!m_tipo || !(m_tipo->opcoes & consulta::MostraKit)) return false;
        const int pacote = DBGrid1->valueAt(linha, QStringLiteral("PACOTE")).toInt();
        auto it = kitsInativos->find(pacote);
        if (it == kitsInativos->end()) {
            db::Query kit(Query1->database(), Query1->transaction());
            kit.setSql(QStringLiteral("SELECT FIRST 1 1 FROM PACOTE2 Pacote2 "
                                      "LEFT JOIN MATMED Matmed ON (Pacote2.CODIGO = Matmed.CODIGOMM) "
                                      "WHERE Pacote2.PACOTE = :PACOTE AND Matmed.A_ATIVO = 'N'"));
            kit.setParam(QStringLiteral("PACOTE"), pacote);
            kit.open();
            it = kitsInativos->insert(pacote, !kit.isEmpty());
        }
        if (!*it) return false;
        QStyleOptionViewItem o = opt;
        o.palette.setColor(QPalette::Text, Qt::red);
        o.palette.setColor(QPalette::HighlightedText, Qt::red);
        const QWidget* w = o.widget ? o.widget : DBGrid1;
        w->style()->drawControl(QStyle::CE_ItemViewItem, &o, p, w);
        return true;
    };
}

TConsulta::~TConsulta() = default;

void TConsulta::setBanco(db::Database* banco, db::Transaction* transacao)
{
    m_banco = banco;
    m_transacao = transacao;
}

QString TConsulta::textoBusca() const { return w_Busca->text(); }

const Tipo* TConsulta::tipoEfetivo() const
{
    const Tipo* t = consulta::tipo(m_chave);
    if (t && !t->exige.isEmpty()) {
        // The kind needs a value (the professional of the current item);
        // without it the general list stands in.
        const QString v = valorParametro(t->exige).toString().trimmed();
        if (v.isEmpty() || v == QLatin1String("0")) return consulta::tipo(t->senao);
    }
    return t;
}

db::Query* TConsulta::listaDoTipo(const Tipo& t) const
{
    switch (t.lista) {
    case consulta::Lista::Query1: return Query1;
    case consulta::Lista::Query2: return Query2;
    case consulta::Lista::TabSus: return consultaDataSetCompartilhado(t.lista);
    }
    return Query1;
}

// Values the statements take from the caller and from the shared datasets.
QVariant TConsulta::valorParametro(const QString& nome) const
{
    TDados* d = Dados();
    if (nome == QLatin1String("CODIGOAMB")) return CodigoAMB.trimmed();
    if (nome == QLatin1String("X_CODIGOAMB")) return x_CodigoAMB.trimmed();
    if (nome == QLatin1String("CODAMBGRUPO")) return CodAMBGrupo.trimmed();
    // The sector follows a 0, so an empty one reads as sector 0.
    if (nome == QLatin1String("SETOR")) return QString(QStringLiteral("0") + Label6->text().trimmed()).toInt();
    if (nome == QLatin1String("UF")) return consultaCampoAtual(d ? DadosPacientes()->Paciente : nullptr, "UF").toString();
    if (nome == QLatin1String("CONVENIO")) return consultaCampoAtual(d ? DadosAtendimento()->CPS1 : nullptr, "CONVENIO").toInt();
    if (nome == QLatin1String("CPS2CODIGOAMB")) return consultaCampoAtual(d ? DadosConta()->CPS2 : nullptr, "CODIGOAMB").toString();
    if (nome == QLatin1String("MEDICO")) return consultaCampoAtual(d ? DadosConta()->CPS2 : nullptr, "A_MEDICOS").toString().trimmed();
    return {};
}

void TConsulta::ligaParametros(db::Query& q) const
{
    for (const QString& nome : q.paramNames())
        if (nome != QLatin1String("BUSCA")) q.setParam(nome, valorParametro(nome));
}

void TConsulta::expandeAtivo(db::Query& q, const Tipo& t, bool linhaBuscaTambem) const
{
    if (t.textoAtivo.isEmpty()) return;
    const QString ativo = CheckBox1->isChecked() ? t.textoAtivo : QString();
    for (int i = 0; i < t.linhas.size(); ++i)
        if ((linhaBuscaTambem || i != t.linhaBusca) && t.linhas[i].contains(QLatin1String("{ATIVO}")))
            q.setSqlLine(i, QString(t.linhas[i]).replace(QLatin1String("{ATIVO}"), ativo));
}

void TConsulta::prepara(bool parts)
{
    m_chave = Label3->text();
    m_tipo = tipoEfetivo();
    m_escolha.clear();
    // Upper-case input belongs to the kinds that ask for it, for this showing only.
    w_Busca->setValidator(nullptr);
    DBGrid1->setColumns({});
    if (!m_tipo) {
        CheckBox1->setVisible(false);
        Label7->setVisible(false);
        // A key the catalogue does not know: the dialog shows whatever the
        // caller left in the list.
        DataSource->setDataSet(Query1);
        return;
    }
    const Tipo& t = *m_tipo;
    if (t.opcoes & consulta::Maiusculas) w_Busca->setValidator(new ui::UpperCaseValidator(w_Busca));
    // "Só Ativo": hidden (its state kept) for most kinds, shown and ticked
    // for users; kits leave it as their caller set it.
    if (t.soAtivo == consulta::SoAtivo::MostraEMarca) {
        CheckBox1->setVisible(true);
        CheckBox1->setChecked(true);
    } else if (t.soAtivo == consulta::SoAtivo::Oculto || parts) {
        // ShowModalParts hides the box of every other kind, its state kept.
        CheckBox1->setVisible(false);
    }
    Label7->setVisible(!CheckBox1->isHidden());

    db::Query* q = listaDoTipo(t);
    if (!q) throw db::Error(QStringLiteral("Lista da consulta \"%1\" indisponível.").arg(t.chave));
    if (q == Query1 || q == Query2) {
        db::Database* banco = m_banco;
        db::Transaction* transacao = m_transacao;
        TSGBD* s = SGBD();
        if (t.banco == consulta::Banco::Patrimonio) {
            banco = s ? s->Patrim : nullptr;
            transacao = s ? s->TransPatrim : nullptr;
        } else if (!banco && s) {
            banco = s->Fatura;
            transacao = s->TransFatura;
        }
        q->close();
        q->setDatabase(banco);
        q->setTransaction(transacao);
        q->clearParams();
        q->setSql(parts && !t.linhasParts.isEmpty() ? t.linhasParts : t.linhas);
        expandeAtivo(*q, t, true);
        ligaParametros(*q);
    } else {
        q->close();
    }
    DataSource->setDataSet(q);
    QList<ui::GridColumn> colunas;
    for (const consulta::Coluna& c : parts && !t.colunasParts.isEmpty() ? t.colunasParts : t.colunas)
        colunas.append(ui::GridColumn{c.campo, c.titulo.isEmpty() ? c.campo : c.titulo, c.largura});
    DBGrid1->setColumns(colunas);
    q->open();
    // Columns without a width of their own fit the first screen of rows.
    for (int i = 0; i < colunas.size(); ++i) {
        if (colunas[i].width > 0) continue;
        DBGrid1->resizeColumnToContents(i);
        if (DBGrid1->columnWidth(i) > 320) DBGrid1->setColumnWidth(i, 320);
    }
    const QString titulo = parts && !t.tituloParts.isEmpty() ? t.tituloParts : t.titulo;
    if (!titulo.isEmpty()) setWindowTitle(titulo);
}

int TConsulta::mostra(const QString& chave)
{
    Label3->setText(chave);
    prepara();
    return exec();
}

int TConsulta::ShowModalParts()
{
    prepara(true);
    return exec();
}

void TConsulta::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    ui::runGuarded([this] { ativa(); });
    // Showing a dialog focuses its first control as if by Tab, which selects
    // the whole text: the caret goes back after the caller's character.
    QMetaObject::invokeMethod(
        this, [this] { w_Busca->end(false); }, Qt::QueuedConnection);
}

void TConsulta::ativa()
{
    Incluir = false;
    Arquivos::RetornoRegistroPaciente.clear();
    const unsigned opcoes = m_tipo ? m_tipo->opcoes : 0u;
    btnIncluir->setVisible(opcoes & consulta::MostraIncluir);
    pnKit->setVisible(opcoes & consulta::MostraKit);
    cbIrParaTela->setVisible(opcoes & consulta::MostraIrParaTela);

    w_Busca->setFocus();
    if (!TeclaInicial.isEmpty()) {
        w_Busca->setText(TeclaInicial);
        w_Busca->end(false);
    } else {
        w_Busca->clear();
    }
    if (!(opcoes & consulta::MantemQuantidade)) edKit->setValue(1);
    edMedico->clear();

    if (db::Query* q = DataSource->dataSet(); q && !q->active()) q->open();

    // The character typed in the caller shows without filtering: the first
    // search waits for the user's next change.
    m_tiques = 0;
    m_pendente = false;
    m_buscado.clear();
    m_linhaBuscada.clear();
    m_valorBuscado.clear();
    Timer1->start();
}

void TConsulta::textoMudou()
{
    m_tiques = 0;
    m_pendente = true;
}

void TConsulta::tique()
{
    ++m_tiques;
    if (m_tiques > kConsultaTiques && m_pendente && !w_Busca->text().trimmed().isEmpty()) Busca();
}

// The search line for the typed text; `valor` gets the value bound to :BUSCA.
QString TConsulta::linhaDeBusca(const Tipo& t, db::Query& q, QString* valor) const
{
    const QString digitado = w_Busca->text();
    const bool parcial = w_BuscaParcial->isChecked() || consultaSemBrancosAoFim(digitado).startsWith(u'%');
    QString texto = digitado.trimmed();
    if (parcial) {
        // Leading % only ask for the partial search; every other % or _ the
        // user typed is looked for as such.
        qsizetype i = 0;
        while (i < texto.size() && texto.at(i) == u'%') ++i;
        texto = db::escapeLike(texto.mid(i));
        if (w_BuscaParcial->isChecked()) {
            const qsizetype branco = texto.indexOf(u' ');
            if (branco >= 0) texto[branco] = u'%';
        }
        texto = consultaSemBrancosAoFim(texto);
        *valor = QStringLiteral("%") + texto + ((t.opcoes & consulta::SemCuringaFinal) ? QString() : QStringLiteral("%"));
    } else {
        *valor = consultaSemBrancosAoFim(texto);
    }

    QString linha = t.busca;
    if (!t.ordemAlternativa.isEmpty() && t.linhaOrdem >= 0 && t.linhaOrdem < q.sql().size() &&
        q.sql().at(t.linhaOrdem).startsWith(t.ordemAlternativa, Qt::CaseInsensitive))
        linha = t.buscaAlternativa;
    const QString ativo = CheckBox1->isChecked() ? t.textoAtivo : QString();
    linha.replace(QLatin1String("{OP}"), parcial ? QStringLiteral("LIKE") : QStringLiteral(">="));
    linha.replace(QLatin1String("{V}"), QStringLiteral("CAST(:BUSCA AS VARCHAR(120))"));
    linha.replace(QLatin1String("{ESC}"), parcial ? QStringLiteral(" ESCAPE '\\'") : QString());
    linha.replace(QLatin1String("{ATIVO}"), ativo);
    return linha;
}

void TConsulta::Busca()
{
    db::Query* q = DataSource->dataSet();
    m_pendente = false;
    m_tiques = 0;
    m_buscado = w_Busca->text();
    m_linhaBuscada.clear();
    m_valorBuscado.clear();
    if (!q) return;
    // The grid takes in the new list once, not at the close and again at
    // the open.
    q->disableControls();
    const QSignalBlocker mudo(DataSource);
    try {
        q->close();
        if (m_tipo && (q == Query1 || q == Query2)) {
            expandeAtivo(*q, *m_tipo, false);
            if (m_tipo->linhaBusca >= 0) {
                QString valor;
                m_linhaBuscada = linhaDeBusca(*m_tipo, *q, &valor);
                m_valorBuscado = valor;
                q->setSqlLine(m_tipo->linhaBusca, m_linhaBuscada);
                q->setParam(QStringLiteral("BUSCA"), valor);
            }
            ligaParametros(*q);
        }
        q->open();
    } catch (...) {
        // Shown once: the search waits for the next change of the text
        // instead of failing again at every tick.
        q->enableControls();
        DataSource->blockSignals(false);
        DataSource->emitLayoutChanged();
        ui::handleException(std::current_exception());
        Q_EMIT buscaFeita();
        return;
    }
    q->enableControls();
    DataSource->blockSignals(false);
    DataSource->emitLayoutChanged();
    Q_EMIT buscaFeita();
}

void TConsulta::ordena(int coluna)
{
    db::Query* q = DataSource->dataSet();
    if (!q) return;
    const QList<ui::GridColumn>& colunas = DBGrid1->dataModel()->effectiveColumns();
    if (q == consultaDataSetCompartilhado(consulta::Lista::TabSus)) {
        // The public-system procedure table is ordered by the clicked column
        // (named by the catalogue, never typed); it is shared, so it keeps
        // all its rows.
        if (coluna < 0 || coluna >= colunas.size()) return;
        q->close();
        q->setSql(QStringLiteral("SELECT * FROM TABELASUS ORDER BY ") + colunas[coluna].fieldName);
        q->open();
        return;
    }
    q->close();
    // The column names come from the catalogue, never from typing.
    if (m_tipo && m_tipo->linhaOrdem >= 0 && coluna >= 0 && coluna < colunas.size() && q == Query1)
        q->setSqlLine(m_tipo->linhaOrdem, QStringLiteral("ORDER BY ") + colunas[coluna].fieldName);
    q->open();
}

void TConsulta::moveLista(int passo)
{
    db::Query* q = DataSource->dataSet();
    if (!q || !q->active()) return;
    passo > 0 ? q->next() : q->prior();
    if (consultaSemBrancosAoFim(w_Busca->text()).startsWith(u'%') || q->isEmpty()) return;
    // The current row's name goes into the search field (for patients the
    // first field is the name, elsewhere the second).
    const int campo = (q == Query2) ? 0 : 1;
    if (campo < q->fieldCount()) {
        w_Busca->setText(q->field(campo)->asString());
        // The row moved to is the one the box now names.
        m_buscado = w_Busca->text();
        m_linhaBuscada.clear();
    }
}

bool TConsulta::eventFilter(QObject* o, QEvent* e)
{
    if (o == w_Busca) {
        if (e->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            if (k->key() == Qt::Key_Down || k->key() == Qt::Key_Up) {
                const int passo = k->key() == Qt::Key_Down ? 1 : -1;
                ui::runGuarded([&] { moveLista(passo); });
                return true;
            }
        } else if (e->type() == QEvent::MouseButtonDblClick) {
            w_Busca->clear();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

void TConsulta::guardaLinha()
{
    m_escolha.clear();
    db::Query* q = DataSource->dataSet();
    if (!q || !q->active() || q->isEmpty()) return;
    for (int i = 0; i < q->fieldCount(); ++i) m_escolha.insert(q->field(i)->fieldName().toUpper(), q->field(i)->value());
}

void TConsulta::escolhe()
{
    guardaLinha();
    if (m_tipo && (m_tipo->opcoes & consulta::FixaPacienteAoEscolher) && !m_escolha.isEmpty()) {
        // The shared patient dataset follows the chosen patient.
        TDados* d = Dados();
        const qint64 codigo = m_escolha.value(QStringLiteral("CODIGOPAC")).toLongLong();
        if (d && DadosPacientes()->Paciente) {
            db::Query* p = DadosPacientes()->Paciente;
            const QVariant atual = consultaCampoAtual(p, "CODIGOPAC");
            if (!p->active() || atual.toLongLong() != codigo) {
                p->close();
                p->setSqlLine(1, QStringLiteral("WHERE Paciente.CODIGOPAC=") + QString::number(codigo));
                p->open();
            }
        }
    }
    done(Escolheu);
}

// "OK" and Enter take the row only once the list answers what is in the
// box: a text not yet searched is searched first, and when that search,
// which the user has not seen, holds no row matching the text nothing is
// taken (the top row of the list shown before is not what was asked for).
// A list the user has seen gives the row he stands on.
void TConsulta::confirma()
{
    if (!w_Busca->text().trimmed().isEmpty() && w_Busca->text() != m_buscado) {
        Busca();
        if (!linhaCasaComBusca()) {
            w_Busca->setFocus();
            w_Busca->selectAll();
            return;
        }
    }
    escolhe();
}

bool TConsulta::linhaCasaComBusca() const
{
    db::Query* q = DataSource->dataSet();
    if (!q || !q->active() || q->isEmpty()) return false;
    if (m_linhaBuscada.isEmpty() || m_valorBuscado.isEmpty()) return true;
    // The compared columns are those the search line names before its operator.
    static const QRegularExpression coluna(QStringLiteral("([A-Za-z_][\\w.$]*)\\s*\\)?\\s*(LIKE|>=)"),
                                           QRegularExpression::CaseInsensitiveOption);
    const bool contem = m_linhaBuscada.contains(QLatin1String(" LIKE "), Qt::CaseInsensitive);
    QRegularExpression padrao;
    if (contem) {
        // The LIKE pattern as bound, a backslash escaping the next character.
        QString re;
        for (qsizetype i = 0; i < m_valorBuscado.size(); ++i) {
            const QChar ch = m_valorBuscado.at(i);
            if (ch == u'\\' && i + 1 < m_valorBuscado.size())
                re += QRegularExpression::escape(QString(m_valorBuscado.at(++i)));
            else if (ch == u'%')
                re += QStringLiteral(".*");
            else if (ch == u'_')
                re += u'.';
            else
                re += QRegularExpression::escape(QString(ch));
        }
        padrao = QRegularExpression(QRegularExpression::anchoredPattern(re),
                                    QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    }
    bool algumaColuna = false;
    for (auto it = coluna.globalMatch(m_linhaBuscada); it.hasNext();) {
        QString nome = it.next().captured(1);
        nome = nome.mid(nome.lastIndexOf(u'.') + 1);
        const db::Field* f = q->findField(nome);
        if (!f) continue;
        algumaColuna = true;
        const QString v = f->asString().trimmed();
        if (contem ? padrao.match(v).hasMatch() : v.startsWith(m_valorBuscado, Qt::CaseInsensitive)) return true;
    }
    // A line whose columns the list does not show is taken on its word.
    return !algumaColuna;
}

void TConsulta::reject() { done(Abandonou); }

void TConsulta::done(int r)
{
    if (r != Escolheu) m_escolha.clear();
    Timer1->stop();
    edMedico->setVisible(false);
    Label5->setVisible(false);
    TeclaInicial.clear();
    QDialog::done(r);
}

QVariant TConsulta::propriedade(const QString& nome)
{
    const consulta::Propriedade* p = consulta::propriedade(nome);
    if (!p) throw db::Error(QStringLiteral("Propriedade \"%1\" desconhecida na consulta.").arg(nome));
    const QVariant v = m_escolha.value(p->campo);
    if (p->fecha) {
        if (p->lista == consulta::Lista::Query1) Query1->close();
        else if (p->lista == consulta::Lista::Query2) Query2->close();
    }
    if (p->conselho) return consulta::codigoConselho(v.toString());
    switch (p->valor) {
    case consulta::Valor::Inteiro: return v.isNull() ? 0 : v.toInt();
    case consulta::Valor::Real: return v.isNull() ? 0.0 : v.toDouble();
    case consulta::Valor::Texto: break;
    }
    return v.isNull() ? QString() : v.toString();
}

void TConsulta::escrevePropriedade(const QString& nome, const QVariant& valor)
{
    const consulta::Propriedade* p = consulta::propriedade(nome);
    if (!p || p->localiza.isEmpty()) return;
    db::Query* q = p->lista == consulta::Lista::Query1   ? Query1
                   : p->lista == consulta::Lista::Query2 ? Query2
                                                          : consultaDataSetCompartilhado(p->lista);
    if (!q || !q->active()) return;
    if (q->locate(p->localiza, {valor}) && DataSource->dataSet() == q) guardaLinha();
}

TConsulta* Consulta() { return consultaInstancia; }
void setConsulta(TConsulta* c) { consultaInstancia = c; }
