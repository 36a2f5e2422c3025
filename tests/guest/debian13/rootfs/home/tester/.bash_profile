# The autologin session on tty1 runs, once, the scenario run.sh left in the
# scratch share; its exit code tells the machine to power off.
if [ "$(tty)" = /dev/tty1 ] && [ -f /scratch/user-command ] && [ ! -e /scratch/.started ]; then
  : >/scratch/.started
  bash /scratch/user-command >/scratch/scenario.log 2>&1 </dev/null
  echo $? >/scratch/exit-code.new
  mv /scratch/exit-code.new /scratch/exit-code
fi
