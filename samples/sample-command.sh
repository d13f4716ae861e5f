#!/bin/sh
# Runs regexp-grep (its path is $1) on samples/sample.txt: every contact line
# "Name <address>" is rewritten to "address (Name)"; other lines are left out.
tool=${1:?usage: samples/sample-command.sh PATH-TO-regexp-grep}
sample="$(dirname "$0")/sample.txt"
printf '%s\n' "\$ regexp-grep -r '\\2 (\\1)' '^([^<]*[^ <]) *<([^>]+)>\$' samples/sample.txt"
exec "$tool" -r '\2 (\1)' '^([^<]*[^ <]) *<([^>]+)>$' "$sample"
