#!/usr/bin/python3
"""Drives the station's page in headless Chromium: it loads, shows the station and a job with its labels, and
its "Reimprimir" button reprints the job. Usage: web_console_browser.py URL JOB_ID SCREENSHOT.
Prints one line per fact seen; exits 0 when the reprint was said done on the page."""

import shutil
import sys
import tempfile

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.support import expected_conditions as seen
from selenium.webdriver.support.ui import WebDriverWait

WAIT_S = 60


def main(url, job_id, screenshot):
    profile = tempfile.mkdtemp(prefix="radevore-chromium-")
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    for flag in ("--headless", "--no-sandbox", "--disable-gpu", "--disable-quic",
                 "--no-first-run", "--disable-background-networking",
                 "--disable-component-update", "--disable-sync",
                 "--user-data-dir=" + profile, "--window-size=1280,1000"):
        options.add_argument(flag)
    browser = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
    try:
        browser.get(url)
        wait = WebDriverWait(browser, WAIT_S)
        wait.until(lambda b: b.find_element(By.ID, "compania").text != "")
        print("compania", browser.find_element(By.ID, "compania").text)
        print("prefijo", browser.find_element(By.ID, "prefijo").text)
        print("conexion", browser.find_element(By.ID, "conexion").text)
        row = wait.until(seen.presence_of_element_located(
            (By.CSS_SELECTOR, 'tr[data-id="%s"]' % job_id)))
        print("trabajo", row.text.replace("\n", " "))
        row.click()
        wait.until(lambda b: b.find_elements(By.CSS_SELECTOR, "#paginas img") and all(
            image.get_property("naturalWidth") > 0
            for image in b.find_elements(By.CSS_SELECTOR, "#paginas img")))
        print("paginas", len(browser.find_elements(By.CSS_SELECTOR, "#paginas img")))
        for label in browser.find_elements(By.CSS_SELECTOR, "#detalle-rotulos li"):
            print("rotulo", label.text)
        row = browser.find_element(By.CSS_SELECTOR, 'tr[data-id="%s"]' % job_id)
        row.find_element(By.CSS_SELECTOR, "button.reimprimir").click()
        wait.until(lambda b: b.find_element(By.ID, "aviso").text != "")
        notice = browser.find_element(By.ID, "aviso")
        print("aviso", notice.get_attribute("class"), notice.text)
        wait.until(lambda b: len(b.find_elements(By.CSS_SELECTOR, "#trabajos tr")) >= 2)
        browser.save_screenshot(screenshot)
        print("captura", screenshot)
        return 0 if notice.get_attribute("class") == "bien" else 1
    finally:
        browser.quit()
        shutil.rmtree(profile, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2], sys.argv[3]))
