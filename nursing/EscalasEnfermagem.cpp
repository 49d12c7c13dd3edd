/*
 * Shows one attendance with a table of its scale results and buttons that open the individual
 * scale windows. An attendance arrives from the typed code or from the search, and both go through
 * MostraAtendimento, which looks the patient up, sets CodigoCPS and refills the table. CodigoCPS
 * is the shared state: it starts at 0, and AtualizaResumo and AbreEscala read it. Opening a scale
 * can change the results, so the table may be read again afterwards.
 */
#include "nursing/EscalasEnfermagem.h"

#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>
#include <utility>

#include "data/U_SGBD.h"
#include "inpatient/RegistroInternacao.h"
#include "nursing/DadosEscalas.h"
#include "nursing/Escalas.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "ui_EscalasEnfermagem.h"

TEscalasEnfermagem::TEscalasEnfermagem(QWidget* parent) : QWidget(parent), form(std::make_unique<Ui::TEscalasEnfermagem>())
{
    form->setupUi(this);
    setObjectName(QStringLiteral("EscalasEnfermagem"));
    QTableWidget* t = form->ResumoEscalas;
    // Row order is a contract with consultas in AtualizaResumo: row 0 is Braden there too, and row
    // 7 is Tev2. A scale added here needs its query at the same position and a higher loop bound.
    const QStringList linhas{QStringLiteral("Braden"),          QStringLiteral("Morse"),   QStringLiteral("NEWS"),
                             QStringLiteral("Broncoaspiração"), QStringLiteral("Flebite"), QStringLiteral("Infecção"),
                             QStringLiteral("TEV Clínico"),     QStringLiteral("TEV Cirúrgico")};
    t->setRowCount(int(linhas.size()));
    t->setColumnCount(3);
    t->setHorizontalHeaderLabels({QStringLiteral("Mais recente"), QStringLiteral("Mais antiga"), QStringLiteral("Aviso")});
    t->setVerticalHeaderLabels(linhas);
    t->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    const std::pair<QPushButton*, const char*> botoes[] = {
        {form->BotaoBraden, "TBRADEN"},         {form->BotaoNix, "TNIX"},
        {form->BotaoMorse, "TMORSE"},           {form->BotaoHumpty, "THUMPYDUMPY"},
        {form->BotaoTevClinico, "TTEVClinico"}, {form->BotaoTevCirurgico, "TTEVCirurgico"}};
    for (const auto& [botao, classe] : botoes) {
        const QString nome = QString::fromLatin1(classe);
        connect(botao, &QPushButton::clicked, this, ui::guarded([this, nome] { AbreEscala(nome); }));
    }
    connect(form->w_Atendimento, &QLineEdit::returnPressed, this, ui::guarded([this] {
                MostraAtendimento(form->w_Atendimento->text().trimmed().toInt());
            }));
    connect(form->BuscaAtendimento, &QPushButton::clicked, this, ui::guarded([this] {
                const qint64 cps = registro::escolheAtendimento();
                if (cps > 0) MostraAtendimento(int(cps));
            }));
}

TEscalasEnfermagem::~TEscalasEnfermagem() = default;

// On an unknown code the window keeps the previous attendance, name and table, since nothing is
// assigned before the achado check.
bool TEscalasEnfermagem::MostraAtendimento(int codigoCps)
{
    const registro::PacienteAtendimento p = registro::pacienteDoAtendimento(codigoCps);
    if (!p.achado) {
        ui::warning(QStringLiteral("Atendimento não encontrado."));
        return false;
    }
    CodigoCPS = codigoCps;
    form->w_Atendimento->setText(QString::number(codigoCps));
    form->w_NomePaciente->setText(p.nome);
    AtualizaResumo();
    return true;
}

void TEscalasEnfermagem::AtualizaResumo()
{
    TDadosEscalas* m = DadosEscalas();
    QTableWidget* t = form->ResumoEscalas;
    // Emptied before the check below, so without an attendance the table shows blank cells, not
    // the last patient's results; the headers survive clearContents.
    t->clearContents();
    if (!m || CodigoCPS <= 0) return;
    db::Query* consultas[] = {m->Braden, m->Morse, m->News, m->Bronco, m->Flebite, m->Infeccao, m->Tev1, m->Tev2};
    for (int i = 0; i < 8; ++i) {
        const TDadosEscalas::Resultado r = m->Le(consultas[i], CodigoCPS);
        // The table takes ownership of the items and deletes them at the next clearContents.
        t->setItem(i, 0, new QTableWidgetItem(r.recente));
        t->setItem(i, 1, new QTableWidgetItem(r.antigo));
        auto* aviso = new QTableWidgetItem(r.mensagem);
        aviso->setForeground(Qt::red);
        t->setItem(i, 2, aviso);
    }
}

void TEscalasEnfermagem::AbreEscala(const QString& classe)
{
    if (escalas::AbreEscala(this, classe, CodigoCPS, 0, false)) AtualizaResumo();
}
