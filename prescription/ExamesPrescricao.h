#pragma once
// The tab "Proced./Exames" of the prescription window: the exam and
// procedure requests of the prescription (NOTAMED3) with their checks
// (insurer's tables, sex, age, duplicates, mnemonic, collected rows), the
// kits, packages and quick buttons that add them, the charge of a newly
// requested exam into a public-health attendance's account in the same
// commit as the request, the print of the requests and of the insurer's and
// public system's request forms, and the patient's exam results with their
// web reports.
#include <QtCore/QDate>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include <QtWidgets/QWidget>

class QEvent;
class QPushButton;
class QWidget;
class TCad_PrescricaoMed;
class TFicha_ExamesInt1;
class TGuiaAutoriza4;
class TRel_SUS1;
namespace Ui {
class ExamesPrescricao;
}
#include "platform/db/DataSet.h"

namespace db {
class Field;
class Query;
}

class TExamesPrescricao : public QObject {
    Q_OBJECT
public:
    explicit TExamesPrescricao(TCad_PrescricaoMed* janela);
    ~TExamesPrescricao() override;

    db::DataSet* NotaMed3 = nullptr;
    db::Query* LAUDOSLAB = nullptr;
    db::Query* ExamesTab = nullptr;
    db::Query* MapaCultura = nullptr;
    QWidget* Tela4 = nullptr;
    // Set by the save checks of a new request, read by the charge after it.
    bool veminccps6 = false;
    QString enderecoweblaudos;

    // The requests of the prescription shown (0: none).
    void abre(int nota);
    bool editando() const;

    // Rules of the requests.
    void NotaMed3CODIGOAMBValidate(db::Field& f);
    void NotaMed3MATERIALValidate(db::Field& f);
    void NotaMed3BeforeInsert(db::DataSet& ds);
    void NotaMed3AfterInsert(db::DataSet& ds);
    void NotaMed3AfterEdit(db::DataSet& ds);
    void NotaMed3BeforeEdit(db::DataSet& ds);
    void NotaMed3BeforeDelete(db::DataSet& ds);
    void NotaMed3BeforePost(db::DataSet& ds);
    void NotaMed3AfterPost(db::DataSet& ds);

    // Buttons of the page "Solicitação".
    void BitBtn33Click();
    void BtnApagaExameClick();
    void bbApagarTodosItensClick();
    void BitBtn103Click();
    void SpeedButton22Click();
    void IncluirExameClick();
    void PacoteExameClick();
    void SpeedButton17Click();
    void ExcluirExameClick();
    void SpeedButton18Click();
    // "E.C.G." and "Torax P.A." by their tags.
    void BitBtn41Click(int tag);
    // A kit button: its tag is the kit.
    void BitBtn43Click(int kit);
    void BitBtn49Click(QPushButton* botao);
    // F1 and the ellipsis of the grid's code, material and mnemonic columns.
    void GridExamesLookup(const QString& campo, bool elipse);
    void GridExamesColEnter(const QString& campo);
    void GridExamesExit();
    void GridExamesTitleClick(const QString& campo);
    // Adds a request with that code and saves it; false (the row cancelled,
    // then `erro` shown when not empty) when a check refused it.
    bool IncluiCodigo(const QString& codigo, const QString& erro = QString());

    // Prints.
    void BitBtn5Click();
    void GuiaAutorizacaoClick();
    void SolicitacaoSUSClick();
    // The print forms, made on first use and kept for the run.
    TFicha_ExamesInt1& Ficha();
    TGuiaAutoriza4& Guia();
    TRel_SUS1& SUS();
    // The sheet grouping of the exam-request print for an insurer.
    static QString ExpressaoGrupo(int fromConvenio, const QString& tabCbhpm);
    // Copies of the exam-request print from NumCopiaSolExames.
    static int CopiasSolicitacao(const QString& parametro);

    // Results.
    void PageControl3Change(int indice);
    void wPesqExameChange();
    void SpeedButton19Click();
    void SpeedButton20Click();
    void MontaTabulados();
    // The status shown for a result row.
    static QString NomeStatus(const QString& tipo, bool temLaudo, bool assinado, const QString& statusLab);
    static QString Dependencia(const QString& codigoPla);
    // The report page of a result.
    static QString EnderecoLaudo(const QString& base, qint64 atendimento, const QString& tipo, const QDate& data, const QString& hora);

    // Charges of the prescription into the inpatient account.
    void LancaExamesContaInter();
    void LancaVisitaHospitalar();

    // Lookups, replaced by tests: the procedure (catalogue key and code, or
    // nothing), a kit (its number and the quantity, or nothing), a collection
    // material, a mnemonic of a code, the selectable packages' codes.
    std::function<std::optional<std::pair<int, QString>>()> escolheProcedimento;
    std::function<std::optional<std::pair<int, int>>()> escolheKit;
    std::function<std::optional<int>()> escolheMaterial;
    std::function<std::optional<QString>(const QString&)> escolheMnemonico;
    std::function<std::optional<QStringList>()> escolhePacotes;
    // Quantity of the kit buttons (the generic lookup's box).
    std::function<int()> quantidadeKit;

    template <class T>
    T* controle(const char* nome) const;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void criaDataSets();
    void liga();
    void carregaBotoesKit();
    int nota() const;
    int atendimento() const;
    // The patient of the prescription's attendance (0 without one).
    int pacienteDoAtendimento() const;
    void posicionaConvenio();
    void lancaNaConta(db::DataSet& ds);
    bool recusaEdicao(db::DataSet& ds, bool apagando);
    bool salva(const QString& codigo, const QString& justificativa, const QString& material, const QString& erro, bool insere);

    TCad_PrescricaoMed* m_janela;
    std::unique_ptr<Ui::ExamesPrescricao> m_ui;
    std::unique_ptr<TFicha_ExamesInt1> m_ficha;
    std::unique_ptr<TGuiaAutoriza4> m_guia;
    std::unique_ptr<TRel_SUS1> m_sus;
    int m_nota = 0;
    bool m_emLookup = false;
    // The request as typed before its save, offered again when its charge fails.
    std::shared_ptr<db::DataSet::PendingEdit> m_pendente;
    QString m_ordem = QStringLiteral("DESC");
};

template <class T>
T* TExamesPrescricao::controle(const char* nome) const
{
    return Tela4->findChild<T*>(QLatin1String(nome));
}
