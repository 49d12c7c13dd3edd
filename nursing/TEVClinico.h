#pragma once
// The risk of venous thromboembolism of an inpatient: clinical patients by
// the Padua score (TEV_CLINICO), surgical patients by the Caprini score
// (TEV_CIRURGICO). The score, its class and the prophylaxis to follow are
// worked out on display from the flags and the patient's age; a red warning
// tells when a contraindication to prophylaxis is marked.
#include <QtCore/QList>

#include "nursing/JanelaEscala.h"

class QBoxLayout;
class QCheckBox;
class QLabel;
class QPlainTextEdit;

class TJanelaTEV : public TJanelaEscala {
    Q_OBJECT
public:
    // The patient's age in whole years today: the window works it out from
    // its own attendance's patient when it opens.
    int xIdade = 0;

    QLabel* LabelContraIndicacao = nullptr;
    QPlainTextEdit* MemoConduta = nullptr;
    QPlainTextEdit* MemoCondutaCadastro = nullptr;
    QList<QCheckBox*> caixasIdade;

    // The age of a patient today (0 without a birth date).
    static int IdadePaciente(int codigoPac);

protected:
    TJanelaTEV(ConfigEscala config, bool cirurgico, QWidget* parent);
    void declaraCampos(db::DataSet& ds) override;
    void calculaCampos(db::Query& q) override;
    void antesDeAbrir() override;
    void linhaMudou() override;
    QString textoResultado() const override;
    virtual int pontos(int idade, const std::function<bool(const char*)>& marcado) const = 0;
    virtual QString conduta(int pontos) const = 0;
    virtual void marcaIdade() = 0;

    // A group of flag boxes (bound to their columns).
    void grupoFatores(const QString& titulo, const QList<std::pair<const char*, const char*>>& fatores, const QList<QCheckBox*>& idade,
                      QBoxLayout* destino = nullptr);
    void contraIndicacoes();
};

class TTEVClinico : public TJanelaTEV {
    Q_OBJECT
public:
    explicit TTEVClinico(QWidget* parent = nullptr);

protected:
    void novaLinha(db::DataSet& ds) override;
    int pontos(int idade, const std::function<bool(const char*)>& marcado) const override;
    QString conduta(int pontos) const override;
    void marcaIdade() override;
};

class TTEVCirurgico : public TJanelaTEV {
    Q_OBJECT
public:
    explicit TTEVCirurgico(QWidget* parent = nullptr);

protected:
    void novaLinha(db::DataSet& ds) override;
    int pontos(int idade, const std::function<bool(const char*)>& marcado) const override;
    QString conduta(int pontos) const override;
    void marcaIdade() override;
};
